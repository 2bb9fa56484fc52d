// dm2render: renders a module through the show's own sound path into a WAV file.

#include "paula/block_render.h"
#include "paula/paula_state.h"
#include "tools/common/output_file.h"
#include "tools/common/tool_arguments.h"
#include "tools/common/wav_file.h"
#include "tools/render/render_module.h"
#include "tools/render/song_length.h"
#include "tools/render/song_render.h"
#include "tools/render/sound_options.h"
#include "tools/render/voice_numbers.h"

#include <cxxopts.hpp>

#include <unistd.h>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>

namespace {

struct RenderRequest {
    std::string module;
    bool embedded = false;
    std::string output;
    uint64_t ticks = 0;
    bool ticksGiven = false;  // false: the song's passes, once measured
    SoundOptions sound;
};

constexpr uint64_t ProgressEveryTicks = 500;
constexpr uint64_t MaxTicks = WavMaxFrames / FramesPerTick;
// The longest render in whole seconds that a WAV file holds.
constexpr double MaxSeconds = static_cast<double>(MaxTicks / TicksPerSecond);

// Whole ticks, rounded up, for a time asked in seconds; the tolerance keeps 0.3 s at 15 ticks.
uint64_t TicksOf(double seconds) { return static_cast<uint64_t>(std::ceil(seconds * TicksPerSecond - 1e-6)); }

// Parses the command line; returns 0 to go on, or the exit code to leave with.
int ParseArguments(int argc, char** argv, RenderRequest& request) {
    cxxopts::Options options("dm2render",
                             "Renders a music module into a WAV file (PCM, 16-bit stereo, 44100 Hz), exactly as "
                             "the show plays it: one pass of the song to its loop, or the ticks or seconds asked for.");
    options.custom_help(
        "(MODULE | - | --embedded) [--ticks N | --seconds S | --loops N] (-o OUT.wav | --stems DIR) [options]");
    options.positional_help("");
    options.add_options()("ticks", "render N ticks of 882 frames (50 ticks a second)", cxxopts::value<std::string>(),
                          "N")("seconds", "render S seconds (such as 1.5), rounded up to whole ticks",
                               cxxopts::value<std::string>(),
                               "S")("embedded", "render the show's own module instead of a file")(
        "o,output", "the WAV file to write; - writes it to standard output", cxxopts::value<std::string>(), "OUT")(
        "module", "", cxxopts::value<std::string>());
    AddStandardOptions(options);
    SoundOptionsAdd(options, true);
    options.parse_positional({"module"});
    try {
        const auto args = options.parse(argc, argv);
        if (AnswerHelpOrVersion(options, args,
                                "\nMODULE - reads the module from standard input. A song ends where every track comes "
                                "back to a line it has played; one that does not within " +
                                    std::to_string(SongCapTicks / TicksPerSecond / 60) +
                                    " minutes ends there. Only --fade, --mute, --solo, --amiga and --led change the "
                                    "show's samples. Errors name the file and the problem on one line and exit with "
                                    "1; no output file is left behind.\n"))
            return -1;
        RefuseExtraArguments(args, "dm2render renders one MODULE");
        if (args.count("module") + args.count("embedded") == 0)
            throw cxxopts::exceptions::exception("no MODULE given (or --embedded)");
        if (args.count("module") + args.count("embedded") == 2)
            throw cxxopts::exceptions::exception("give MODULE or --embedded, not both");
        SoundOptionsRead(args, request.sound);
        if (!args.count("output") && request.sound.stemsDir.empty())
            throw cxxopts::exceptions::exception(
                "no output given (-o OUT.wav, -o - for standard output, or --stems DIR)");
        if (args.count("ticks") + args.count("seconds") + (request.sound.loopsGiven ? 1 : 0) > 1)
            throw cxxopts::exceptions::exception("give at most one of --ticks, --seconds and --loops");
        request.embedded = args.count("embedded") != 0;
        if (!request.embedded) request.module = args["module"].as<std::string>();
        if (args.count("output")) request.output = args["output"].as<std::string>();
        if (args.count("ticks")) request.ticks = CountArgument("--ticks", args["ticks"].as<std::string>(), 1, MaxTicks);
        if (args.count("seconds"))
            request.ticks = TicksOf(SecondsArgument("--seconds", args["seconds"].as<std::string>(), MaxSeconds));
        request.ticksGiven = args.count("ticks") + args.count("seconds") != 0;
    } catch (const cxxopts::exceptions::exception& e) {
        return ArgumentError("dm2render", e.what());
    }
    return 0;
}

void ShowProgress(uint64_t done, uint64_t total) {
    std::fprintf(stderr, "\rdm2render: %llu of %llu s rendered", static_cast<unsigned long long>(done / TicksPerSecond),
                 static_cast<unsigned long long>(total / TicksPerSecond));
}

struct WavOutput {
    OutputFile file;
    bool open = false;
    bool failed = false;
};

bool OpenWav(WavOutput& out, const std::string& path, uint64_t ticks, std::string& error) {
    if (!OutputOpen(out.file, path, error)) return false;
    out.open = true;
    const auto header = WavHeader(static_cast<uint32_t>(ticks * FramesPerTick));
    if (OutputWrite(out.file, header.data(), header.size())) return true;
    error = OutputWriteError(out.file);
    return false;
}

FrameSink SinkInto(WavOutput& out) {
    return [&out](const StereoSample* frames, uint32_t count) {
        out.failed = !OutputWrite(out.file, frames, count * BytesPerFrame);
        return !out.failed;
    };
}

// The WAV files asked for: -o, and one per voice heard under --stems.
bool OpenOutputs(const RenderRequest& request, uint64_t ticks, WavOutput (&outputs)[1 + VoiceCount], SongRender& render,
                 std::string& error) {
    if (!request.output.empty()) {
        if (!OpenWav(outputs[0], request.output, ticks, error)) return false;
        render.mix = SinkInto(outputs[0]);
    }
    if (request.sound.stemsDir.empty()) return true;
    std::error_code made;
    std::filesystem::create_directory(request.sound.stemsDir, made);
    const VoiceSet heard = VoicesHeard(request.sound.muted, request.sound.solo);
    for (uint32_t v = 0; v < VoiceCount; ++v) {
        if ((heard >> v & 1) == 0) continue;
        const std::string path = request.sound.stemsDir + "/voice" + std::to_string(v + 1) + ".wav";
        if (!OpenWav(outputs[1 + v], path, ticks, error)) return false;
        render.stems[v] = SinkInto(outputs[1 + v]);
    }
    return true;
}

void DiscardAll(WavOutput (&outputs)[1 + VoiceCount]) {
    for (WavOutput& out : outputs)
        if (out.open) OutputDiscard(out.file);
}

bool CommitAll(WavOutput (&outputs)[1 + VoiceCount], std::string& error) {
    for (WavOutput& out : outputs) {
        if (!out.open) continue;
        out.open = false;
        if (!OutputCommit(out.file, error)) {
            DiscardAll(outputs);
            return false;
        }
    }
    return true;
}

bool Render(const RenderRequest& request, uint64_t ticks, std::string& error) {
    WavOutput outputs[1 + VoiceCount];
    SongRender render;
    if (!OpenOutputs(request, ticks, outputs, render, error)) {
        DiscardAll(outputs);
        return false;
    }
    const bool progress = isatty(STDERR_FILENO) && ticks >= 2 * ProgressEveryTicks;
    if (progress) render.progress = [ticks](uint64_t done) { ShowProgress(done, ticks); };
    if (!RenderSong(ticks, request.sound, render)) {
        if (progress) std::fputs("\n", stderr);
        for (const WavOutput& out : outputs)
            if (out.failed) error = OutputWriteError(out.file);
        DiscardAll(outputs);
        return false;
    }
    if (progress) std::fputs("\n", stderr);
    return CommitAll(outputs, error);
}

}  // namespace

int main(int argc, char** argv) {
    RenderRequest request;
    if (const int code = ParseArguments(argc, argv, request); code != 0) return code < 0 ? 0 : code;

    std::vector<uint8_t> module;
    std::string error;
    if (!StartModule(request.embedded, request.module, module, error)) {
        std::cerr << "dm2render: " << error << '\n';
        return 1;
    }
    uint64_t ticks = request.ticks;
    if (!request.ticksGiven) {
        ticks = SongTicks(SongMeasure(), request.sound.loops);
        RestartModule(request.embedded, module);
    }
    if (ticks > MaxTicks) {
        std::cerr << "dm2render: --loops: " << request.sound.loops << " passes of this song (" << ticks / TicksPerSecond
                  << " s) do not fit a WAV file (at most " << MaxSeconds << " s)\n";
        return 1;
    }
    if (!Render(request, ticks, error)) {
        std::cerr << "dm2render: " << error << '\n';
        return 1;
    }
    return 0;
}
