// morvex-capture: runs the show over the headless platform for a span of simulated time and
// writes what a person would have seen and heard: frames as PNG, the sound as a WAV file, and a
// summary of the run.

#include "paula/sound_timing.h"
#include "platform/headless/headless_clock.h"
#include "platform/headless/headless_display.h"
#include "platform/headless/headless_reset.h"
#include "platform/headless/headless_sound.h"
#include "platform/headless/headless_window.h"
#include "shell/entry.h"
#include "tools/common/output_file.h"
#include "tools/common/png_file.h"
#include "tools/common/tool_arguments.h"
#include "tools/common/wav_file.h"

#include <cxxopts.hpp>

#include <unistd.h>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

namespace {

// Simulated seconds a capture may span: its sound is kept in memory until the end.
constexpr double MaxSeconds = 600;
constexpr uint32_t RefreshRate = 60;

struct Span {
    double from;
    double to;
};

struct CaptureRequest {
    double seconds = 0;
    std::string out;
    uint32_t every = 1;
    std::optional<double> escapeAt;
    std::optional<double> closeAt;
    std::optional<Span> focusLoss;
};

struct CaptureRun {
    std::filesystem::path dir;
    uint32_t every;
    uint32_t lastWritten;  // number of the last frame written, 0 when none
    bool progress;
    double seconds;
};

CaptureRun run;

double Seconds(const std::string& text, const char* what) {
    size_t used = 0;
    double value = -1;
    try {
        value = std::stod(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used != text.size() || !std::isfinite(value) || value < 0)
        throw cxxopts::exceptions::exception(std::string(what) + ": not a number of seconds: " + text);
    return value;
}

Span FocusLoss(const std::string& text) {
    const size_t dash = text.find('-');
    if (dash == std::string::npos) throw cxxopts::exceptions::exception("--focus-loss: give FROM-TO in seconds");
    const Span span{Seconds(text.substr(0, dash), "--focus-loss"), Seconds(text.substr(dash + 1), "--focus-loss")};
    if (span.to <= span.from) throw cxxopts::exceptions::exception("--focus-loss: TO must come after FROM");
    return span;
}

// Parses the command line; returns 0 to go on, or the exit code to leave with.
int ParseArguments(int argc, char** argv, CaptureRequest& request) {
    cxxopts::Options options("morvex-capture",
                             "Runs the show over the headless platform for S seconds of simulated time (then presses "
                             "Escape) and writes into DIR: frame-NNNNNN.png every K presented frames and always the "
                             "last (640x480 RGB as the screen shows it; frames count from 1), show.wav (every byte "
                             "the sound device played, 16-bit stereo 44100 Hz) and run.txt (frames, exit_code, "
                             "message). Times are simulated seconds from the start of the program. The exit code "
                             "is the show's: 0 when it ended normally, 1 when it failed (its message is in run.txt).");
    options.custom_help(
        "--seconds S --out DIR [--every K] [--escape-at SECONDS | --close-at SECONDS] [--focus-loss FROM-TO]");
    options.add_options()("seconds", "how long the show runs, at most 600", cxxopts::value<std::string>(), "S")(
        "out", "the directory to write into; made if missing", cxxopts::value<std::string>(), "DIR")(
        "every", "write every K-th presented frame", cxxopts::value<uint32_t>()->default_value("1"), "K")(
        "escape-at", "press Escape at this time", cxxopts::value<std::string>(), "SECONDS")(
        "close-at", "close the window at this time", cxxopts::value<std::string>(), "SECONDS")(
        "focus-loss", "another program takes the focus and the display from FROM to TO", cxxopts::value<std::string>(),
        "FROM-TO")("h,help", "show this help");
    try {
        const auto args = options.parse(argc, argv);
        if (args.count("help")) {
            std::cout << options.help()
                      << "\nErrors name the file and the problem on one line and exit with 1;"
                         " no partial output file is left behind.\n";
            return -1;
        }
        if (!args.unmatched().empty())
            throw cxxopts::exceptions::exception("unexpected argument " + args.unmatched()[0]);
        if (!args.count("seconds")) throw cxxopts::exceptions::exception("no --seconds given");
        if (!args.count("out")) throw cxxopts::exceptions::exception("no --out directory given");
        if (args.count("escape-at") && args.count("close-at"))
            throw cxxopts::exceptions::exception("give at most one of --escape-at and --close-at");
        request.seconds = Seconds(args["seconds"].as<std::string>(), "--seconds");
        if (request.seconds <= 0 || request.seconds > MaxSeconds)
            throw cxxopts::exceptions::exception("--seconds: give more than 0 and at most 600");
        request.out = args["out"].as<std::string>();
        request.every = args["every"].as<uint32_t>();
        if (request.every == 0) throw cxxopts::exceptions::exception("--every: give 1 or more");
        if (args.count("escape-at")) request.escapeAt = Seconds(args["escape-at"].as<std::string>(), "--escape-at");
        if (args.count("close-at")) request.closeAt = Seconds(args["close-at"].as<std::string>(), "--close-at");
        if (args.count("focus-loss")) request.focusLoss = FocusLoss(args["focus-loss"].as<std::string>());
    } catch (const cxxopts::exceptions::exception& e) {
        return ArgumentError("morvex-capture", e.what());
    }
    return 0;
}

[[noreturn]] void Fail(const std::string& message) {
    std::fprintf(stderr, "%smorvex-capture: %s\n", run.progress ? "\n" : "", message.c_str());
    std::fflush(nullptr);
    std::_Exit(1);
}

std::string FrameName(uint32_t number) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%06u.png", number);
    return (run.dir / name).string();
}

void WriteFrame(uint32_t number, const uint8_t* rgb) {
    std::string error;
    if (!PngWrite(FrameName(number), rgb, HeadlessWidth, HeadlessHeight, error)) Fail(error);
    run.lastWritten = number;
}

void OnFrame(uint32_t number, const uint8_t* rgb) {
    if (number % run.every == 0) WriteFrame(number, rgb);
    if (run.progress && number % RefreshRate == 0)
        std::fprintf(stderr, "\rmorvex-capture: %.0f of %.0f s", static_cast<double>(HeadlessNowMicros()) / 1e6,
                     run.seconds);
}

void WriteFile(const std::string& name, const void* header, size_t headerBytes, const void* body, size_t bodyBytes) {
    OutputFile out;
    std::string error;
    const std::string path = (run.dir / name).string();
    if (!OutputOpen(out, path, error)) Fail(error);
    if (!OutputWrite(out, header, headerBytes) || (bodyBytes > 0 && !OutputWrite(out, body, bodyBytes))) {
        OutputDiscard(out);
        Fail(path + ": cannot write");
    }
    if (!OutputCommit(out, error)) Fail(error);
}

// The end of the show's process: the last frame, the sound and the summary are written before it ends.
void OnExit(uint32_t code) {
    const uint32_t frames = HeadlessPresentedFrames();
    if (frames != 0 && run.lastWritten != frames) WriteFrame(frames, HeadlessLastFrame());
    const std::vector<uint8_t>& sound = HeadlessSoundCapture();
    const auto header = WavHeader(static_cast<uint32_t>(sound.size() / BytesPerFrame));
    WriteFile("show.wav", header.data(), header.size(), sound.data(), sound.size() / BytesPerFrame * BytesPerFrame);
    const std::string summary = "frames=" + std::to_string(frames) + "\nexit_code=" + std::to_string(code) +
                                "\nmessage=" + HeadlessWindowState().messageText + "\n";
    WriteFile("run.txt", summary.data(), summary.size(), nullptr, 0);
    if (run.progress) std::fputs("\n", stderr);
}

uint64_t Frame(double seconds) { return static_cast<uint64_t>(std::ceil(seconds * RefreshRate)); }

}  // namespace

int main(int argc, char** argv) {
    CaptureRequest request;
    if (const int exit = ParseArguments(argc, argv, request)) return exit < 0 ? 0 : exit;
    std::error_code error;
    run.dir = request.out;
    std::filesystem::create_directories(run.dir, error);
    if (error || !std::filesystem::is_directory(run.dir)) {
        std::cerr << "morvex-capture: " << request.out << ": cannot make the directory"
                  << (error ? ": " + error.message() : "") << "\n";
        return 1;
    }
    run.every = request.every;
    run.seconds = request.seconds;
    run.progress = isatty(STDERR_FILENO) != 0 && request.seconds >= 10;

    HeadlessReset();
    HeadlessSetRefreshRate(RefreshRate);
    HeadlessSetFrameListener(OnFrame);
    HeadlessSetExitListener(OnExit);
    if (request.focusLoss) {
        HeadlessScript(Frame(request.focusLoss->from), HeadlessEvent::ActivateOff);
        HeadlessScript(Frame(request.focusLoss->from), HeadlessEvent::FocusLost);
        HeadlessScript(Frame(request.focusLoss->to), HeadlessEvent::FocusBack);
        HeadlessScript(Frame(request.focusLoss->to), HeadlessEvent::ActivateOn);
    }
    if (request.escapeAt) HeadlessScript(Frame(*request.escapeAt), HeadlessEvent::Escape);
    if (request.closeAt) HeadlessScript(Frame(*request.closeAt), HeadlessEvent::Close);
    HeadlessScript(Frame(request.seconds), HeadlessEvent::Escape);
    ProcessEntry();
}
