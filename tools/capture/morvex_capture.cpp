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
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Simulated seconds a capture may span: its sound is kept in memory until the end.
constexpr uint32_t MaxSeconds = 600;

// Presented frames a second, the rate --every counts them at; by default one a second is written.
constexpr uint32_t RefreshRate = 60;
// Microseconds in a second, for the simulated clock.
constexpr double MicrosPerSecond = 1e6;
const std::regex FramePattern("frame-[0-9]{6}\\.png");

struct Span {
    double from;
    double to;
};

struct CaptureRequest {
    double seconds = 0;
    std::string out;
    uint32_t every = RefreshRate;
    bool force = false;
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
    std::optional<double> musicStart;  // simulated seconds at the music's first frame
};

CaptureRun run;

// A time of an event: within the run, or the event would never happen.
double EventTime(const std::string& option, const std::string& text, double seconds) {
    const double at = MomentArgument(option, text, MaxSeconds);
    if (at > seconds)
        throw cxxopts::exceptions::exception(option + ": " + text + " is after the end of the run (--seconds " +
                                             (std::ostringstream() << seconds).str() + ")");
    return at;
}

Span FocusLoss(const std::string& text, double seconds) {
    const size_t dash = text.find('-');
    if (dash == std::string::npos) throw cxxopts::exceptions::exception("--focus-loss: give FROM-TO in seconds");
    const Span span{EventTime("--focus-loss", text.substr(0, dash), seconds),
                    EventTime("--focus-loss", text.substr(dash + 1), seconds)};
    if (span.to <= span.from) throw cxxopts::exceptions::exception("--focus-loss: TO must come after FROM");
    return span;
}

void ReadEvents(const cxxopts::ParseResult& args, CaptureRequest& request) {
    if (args.count("escape-at"))
        request.escapeAt = EventTime("--escape-at", args["escape-at"].as<std::string>(), request.seconds);
    if (args.count("close-at"))
        request.closeAt = EventTime("--close-at", args["close-at"].as<std::string>(), request.seconds);
    if (args.count("focus-loss")) request.focusLoss = FocusLoss(args["focus-loss"].as<std::string>(), request.seconds);
}

// Parses the command line; returns 0 to go on, or the exit code to leave with.
int ParseArguments(int argc, char** argv, CaptureRequest& request) {
    cxxopts::Options options("morvex-capture",
                             "Runs the show over the headless platform for S seconds of simulated time (then presses "
                             "Escape) and writes into DIR: frame-NNNNNN.png every K presented frames and always the "
                             "last (640x480 RGB as the screen shows it; frames count from 1 at the 60 Hz refresh "
                             "rate), show.wav (every byte the sound device played, from the music's first frame, "
                             "16-bit stereo 44100 Hz) and run.txt (frames, exit_code, message, music_start: the "
                             "time in seconds of the music's first frame). Times are simulated seconds from the "
                             "start of the program, such as 1.5. The exit code is the show's: 0 when it ended "
                             "normally, 1 when it failed (its message is in run.txt).");
    options.custom_help(
        "--seconds S --out DIR [--every K] [--force] [--escape-at SECONDS | --close-at SECONDS] "
        "[--focus-loss FROM-TO]");
    options.add_options()("seconds", "how long the show runs, at most 600", cxxopts::value<std::string>(), "S")(
        "out", "the directory to write into; made if missing", cxxopts::value<std::string>(), "DIR")(
        "every", "write every K-th presented frame, counted at 60 a second (default 60: one a second)",
        cxxopts::value<std::string>(), "K")("force", "clear the frames of an earlier run from DIR first")(
        "escape-at", "press Escape at this time", cxxopts::value<std::string>(), "SECONDS")(
        "close-at", "close the window at this time", cxxopts::value<std::string>(), "SECONDS")(
        "focus-loss", "another program takes the focus and the display from FROM to TO", cxxopts::value<std::string>(),
        "FROM-TO");
    AddStandardOptions(options);
    try {
        const auto args = options.parse(argc, argv);
        if (AnswerHelpOrVersion(options, args,
                                "\nA DIR that holds an earlier run's frames is refused unless --force is given. "
                                "Errors name the file and the problem on one line and exit with 1; no partial "
                                "output file is left behind.\n"))
            return -1;
        RefuseExtraArguments(args, "morvex-capture takes options only");
        if (!args.count("seconds")) throw cxxopts::exceptions::exception("no --seconds given");
        if (!args.count("out")) throw cxxopts::exceptions::exception("no --out directory given");
        if (args.count("escape-at") && args.count("close-at"))
            throw cxxopts::exceptions::exception("give at most one of --escape-at and --close-at");
        request.seconds = SecondsArgument("--seconds", args["seconds"].as<std::string>(), MaxSeconds);
        request.out = args["out"].as<std::string>();
        if (args.count("every"))
            request.every = static_cast<uint32_t>(
                CountArgument("--every", args["every"].as<std::string>(), 1, MaxSeconds * RefreshRate));
        request.force = args.count("force") != 0;
        ReadEvents(args, request);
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

// The music's first frame, worked back from the sound played by the first frame that has any.
void NoteMusicStart() {
    const size_t played = HeadlessSoundCapture().size() / BytesPerFrame;
    if (run.musicStart || played == 0) return;
    run.musicStart =
        static_cast<double>(HeadlessNowMicros()) / MicrosPerSecond - static_cast<double>(played) / OutputRate;
}

std::string MusicStartText() {
    if (!run.musicStart) return "none";
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", *run.musicStart);
    return text;
}

void OnFrame(uint32_t number, const uint8_t* rgb) {
    NoteMusicStart();
    if (number % run.every == 0) WriteFrame(number, rgb);
    if (run.progress && number % RefreshRate == 0)
        std::fprintf(stderr, "\rmorvex-capture: %.0f of %.0f s",
                     static_cast<double>(HeadlessNowMicros()) / MicrosPerSecond, run.seconds);
}

void WriteFile(const std::string& name, const void* header, size_t headerBytes, const void* body, size_t bodyBytes) {
    OutputFile out;
    std::string error;
    const std::string path = (run.dir / name).string();
    if (!OutputOpen(out, path, error)) Fail(error);
    OutputWrite(out, header, headerBytes);
    if (bodyBytes > 0) OutputWrite(out, body, bodyBytes);
    if (!OutputCommit(out, error)) Fail(error);
}

// The end of the show's process: the last frame, the sound and the summary are written before it ends.
void OnExit(uint32_t code) {
    NoteMusicStart();
    const uint32_t frames = HeadlessPresentedFrames();
    if (frames != 0 && run.lastWritten != frames) WriteFrame(frames, HeadlessLastFrame());
    const std::vector<uint8_t>& sound = HeadlessSoundCapture();
    const auto header = WavHeader(static_cast<uint32_t>(sound.size() / BytesPerFrame));
    WriteFile("show.wav", header.data(), header.size(), sound.data(), sound.size() / BytesPerFrame * BytesPerFrame);
    const std::string summary = "frames=" + std::to_string(frames) + "\nexit_code=" + std::to_string(code) +
                                "\nmessage=" + HeadlessWindowState().messageText + "\nmusic_start=" + MusicStartText() +
                                "\n";
    WriteFile("run.txt", summary.data(), summary.size(), nullptr, 0);
    if (run.progress) std::fputs("\n", stderr);
}

uint64_t Frame(double seconds) { return static_cast<uint64_t>(std::ceil(seconds * RefreshRate)); }

bool IsFrameFile(const std::filesystem::directory_entry& entry) {
    return std::regex_match(entry.path().filename().string(), FramePattern);
}

// Makes the directory; an earlier run's frames in it are refused, or cleared with --force, so that
// the frames in it are this run's.
bool PrepareDirectory(const CaptureRequest& request) {
    std::error_code error;
    std::filesystem::create_directories(run.dir, error);
    if (error || !std::filesystem::is_directory(run.dir)) {
        std::cerr << "morvex-capture: " << request.out << ": cannot make the directory"
                  << (error ? ": " + error.message() : "") << "\n";
        return false;
    }
    std::vector<std::filesystem::path> earlier;
    for (const auto& entry : std::filesystem::directory_iterator(run.dir, error))
        if (IsFrameFile(entry)) earlier.push_back(entry.path());
    if (!earlier.empty() && !request.force) {
        std::cerr << "morvex-capture: " << request.out << ": holds " << earlier.size()
                  << " frames of an earlier run; give --force to clear them, or another --out\n";
        return false;
    }
    for (const auto& path : earlier) {
        if (std::filesystem::remove(path, error)) continue;
        std::cerr << "morvex-capture: " << path.string() << ": cannot remove: " << error.message() << "\n";
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    CaptureRequest request;
    if (const int exit = ParseArguments(argc, argv, request)) return exit < 0 ? 0 : exit;
    run.dir = request.out;
    if (!PrepareDirectory(request)) return 1;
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
