// dm2render: renders a module through the show's own sound path into a WAV file.

#include "paula/block_render.h"
#include "paula/paula_state.h"
#include "tools/common/output_file.h"
#include "tools/common/tool_arguments.h"
#include "tools/common/wav_file.h"
#include "tools/render/render_module.h"

#include <cxxopts.hpp>

#include <unistd.h>
#include <cmath>
#include <cstdio>
#include <iostream>

namespace {

struct RenderRequest {
    std::string module;
    bool embedded = false;
    std::string output;
    uint64_t ticks = 0;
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
                             "Renders the first ticks of a music module into a WAV file "
                             "(PCM, 16-bit stereo, 44100 Hz), exactly as the show plays them.");
    options.custom_help("(MODULE | - | --embedded) (--ticks N | --seconds S) -o OUT.wav");
    options.positional_help("");
    options.add_options()("ticks", "render N ticks of 882 frames (50 ticks a second)", cxxopts::value<std::string>(),
                          "N")("seconds", "render S seconds (such as 1.5), rounded up to whole ticks",
                               cxxopts::value<std::string>(),
                               "S")("embedded", "render the show's own module instead of a file")(
        "o,output", "the WAV file to write; - writes it to standard output", cxxopts::value<std::string>(), "OUT")(
        "module", "", cxxopts::value<std::string>());
    AddStandardOptions(options);
    options.parse_positional({"module"});
    try {
        const auto args = options.parse(argc, argv);
        if (AnswerHelpOrVersion(options, args,
                                "\nMODULE - reads the module from standard input. Errors name the file and the "
                                "problem on one line and exit with 1; no output file is left behind.\n"))
            return -1;
        RefuseExtraArguments(args, "dm2render renders one MODULE");
        if (args.count("module") + args.count("embedded") == 0)
            throw cxxopts::exceptions::exception("no MODULE given (or --embedded)");
        if (args.count("module") + args.count("embedded") == 2)
            throw cxxopts::exceptions::exception("give MODULE or --embedded, not both");
        if (!args.count("output"))
            throw cxxopts::exceptions::exception("no output given (-o OUT.wav, or -o - for standard output)");
        if (args.count("ticks") + args.count("seconds") != 1)
            throw cxxopts::exceptions::exception("give exactly one of --ticks and --seconds");
        request.embedded = args.count("embedded") != 0;
        if (!request.embedded) request.module = args["module"].as<std::string>();
        request.output = args["output"].as<std::string>();
        request.ticks = args.count("ticks")
                            ? CountArgument("--ticks", args["ticks"].as<std::string>(), 1, MaxTicks)
                            : TicksOf(SecondsArgument("--seconds", args["seconds"].as<std::string>(), MaxSeconds));
    } catch (const cxxopts::exceptions::exception& e) {
        return ArgumentError("dm2render", e.what());
    }
    return 0;
}

void ShowProgress(uint64_t done, uint64_t total) {
    std::fprintf(stderr, "\rdm2render: %llu of %llu s rendered", static_cast<unsigned long long>(done / TicksPerSecond),
                 static_cast<unsigned long long>(total / TicksPerSecond));
}

bool RenderInto(OutputFile& out, uint64_t ticks) {
    const bool progress = isatty(STDERR_FILENO) && ticks >= 2 * ProgressEveryTicks;
    const auto header = WavHeader(static_cast<uint32_t>(ticks * FramesPerTick));
    if (!OutputWrite(out, header.data(), header.size())) return false;
    for (uint64_t done = 0; done < ticks;) {
        const auto count = static_cast<uint32_t>(ticks - done < TicksPerBlock ? ticks - done : TicksPerBlock);
        RenderTicks(count);
        if (!OutputWrite(out, paulaState.outputBlock, count * FramesPerTick * BytesPerFrame)) return false;
        done += count;
        if (progress && done % ProgressEveryTicks == 0) ShowProgress(done, ticks);
    }
    if (progress) std::fputs("\n", stderr);
    return true;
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

    OutputFile out;
    if (!OutputOpen(out, request.output, error)) {
        std::cerr << "dm2render: " << error << '\n';
        return 1;
    }
    if (!RenderInto(out, request.ticks)) {
        OutputDiscard(out);
        std::cerr << "dm2render: " << OutputWriteError(out) << '\n';
        return 1;
    }
    if (!OutputCommit(out, error)) {
        std::cerr << "dm2render: " << error << '\n';
        return 1;
    }
    return 0;
}
