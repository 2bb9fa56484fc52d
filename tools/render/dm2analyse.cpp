// dm2analyse: listens to a module the analytic way. It plays the module through the show's
// replayer and mixer and reports when the song loops, the level of each side and of each voice,
// and the pitch each voice plays, measured against the equal-tempered grid of the period table.

#include "paula/mixer.h"
#include "paula/paula_state.h"
#include "tools/common/output_file.h"
#include "tools/common/tool_arguments.h"
#include "tools/render/render_module.h"
#include "tools/render/song_loop.h"

#include <cxxopts.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <vector>

namespace {

// The longest span analysed, the loop search included.
constexpr uint32_t MaxSeconds = 600;
constexpr uint64_t MaxTicks = MaxSeconds * TicksPerSecond;
// C-4, period 428, played from a 32-byte cycle: the grid the note names stand for.
const double GridHz = static_cast<double>(PaulaClock) / 428 / 32;
// A voice playing at most this many bytes before it repeats is heard as a pitch.
constexpr int32_t LongestCycle = 256;
// The largest magnitude two voices at full volume can give on one side.
constexpr int32_t SideLimit = 24990;
const char* const PitchClasses[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

struct Request {
    std::string module;
    bool embedded = false;
    uint64_t ticks = 0;  // 0: up to the loop
};

struct SideStats {
    int32_t peak = 0;
    double sumSquares = 0;
    uint64_t atLimit = 0;
};

struct VoiceStats {
    uint64_t busyTicks = 0;
    uint64_t tonalTicks = 0;
    double sumSquares = 0;
    std::vector<double> cents;  // distance of each tonal tick's pitch from the grid
    uint64_t classes[12] = {};
};

int ParseArguments(int argc, char** argv, Request& request) {
    cxxopts::Options options("dm2analyse",
                             "Plays a music module through the show's sound path and reports its loop, "
                             "the level of each side and voice, and the pitches played.");
    options.custom_help("(MODULE | - | --embedded) [--seconds S]");
    options.positional_help("");
    options.add_options()("embedded", "analyse the show's own module")(
        "seconds", "analyse S seconds (such as 1.5, at most 600) instead of up to the loop",
        cxxopts::value<std::string>(), "S")("module", "", cxxopts::value<std::string>());
    AddStandardOptions(options);
    options.parse_positional({"module"});
    try {
        const auto args = options.parse(argc, argv);
        if (AnswerHelpOrVersion(options, args, "\nMODULE - reads the module from standard input.\n")) return -1;
        RefuseExtraArguments(args, "dm2analyse analyses one MODULE");
        if (args.count("module") + args.count("embedded") == 0)
            throw cxxopts::exceptions::exception("no MODULE given (or --embedded)");
        if (args.count("module") + args.count("embedded") == 2)
            throw cxxopts::exceptions::exception("give MODULE or --embedded, not both");
        request.embedded = args.count("embedded") != 0;
        if (!request.embedded) request.module = args["module"].as<std::string>();
        if (args.count("seconds")) {
            const double seconds = SecondsArgument("--seconds", args["seconds"].as<std::string>(), MaxSeconds);
            request.ticks = static_cast<uint64_t>(std::ceil(seconds * TicksPerSecond - 1e-6));
        }
    } catch (const cxxopts::exceptions::exception& e) {
        return ArgumentError("dm2analyse", e.what());
    }
    return 0;
}

double Decibels(double rms) { return rms > 0 ? 20 * std::log10(rms / 32768.0) : -999.0; }

void NotePitch(const PaulaVoice& voice, VoiceStats& stats) {
    if (voice.currentLength > LongestCycle) return;
    const double hz = static_cast<double>(voice.frequency) / voice.currentLength;
    const double semitones = 12 * std::log2(hz / GridHz);
    const double nearest = std::round(semitones);
    stats.cents.push_back(100 * (semitones - nearest));
    stats.classes[static_cast<int64_t>(nearest + 1200) % 12] += 1;
    stats.tonalTicks += 1;
}

// One tick as RenderFrame does it, with each voice mixed on its own so that its share can be
// measured; the sum is the same as the shared mix.
void AnalyseTick(SideStats (&sides)[2], VoiceStats (&voices)[VoiceCount]) {
    static StereoAccumulator total[FramesPerTick];
    std::memset(total, 0, sizeof total);
    paulaState.tickCallback();
    for (uint32_t v = 0; v < VoiceCount; ++v) {
        PaulaVoice& voice = paulaState.voices[v];
        const bool busy = voice.on != 0 && voice.volume != 0 && voice.frequency != 0;
        std::memset(paulaState.mixBuffer, 0, sizeof paulaState.mixBuffer);
        MixVoice(voice);
        for (uint32_t f = 0; f < FramesPerTick; ++f) {
            const StereoAccumulator& a = paulaState.mixBuffer[f];
            const double share = static_cast<double>((a.left + a.right) >> 16);
            voices[v].sumSquares += share * share;
            total[f].left += a.left;
            total[f].right += a.right;
        }
        if (!busy) continue;
        voices[v].busyTicks += 1;
        NotePitch(voice, voices[v]);
    }
    for (const StereoAccumulator& a : total) {
        const int32_t out[2] = {static_cast<int16_t>(a.left >> 16), static_cast<int16_t>(a.right >> 16)};
        for (int s = 0; s < 2; ++s) {
            sides[s].peak = std::max(sides[s].peak, std::abs(out[s]));
            sides[s].sumSquares += static_cast<double>(out[s]) * out[s];
            if (std::abs(out[s]) >= SideLimit) sides[s].atLimit += 1;
        }
    }
}

double Percentile(std::vector<double> values, double share) {
    if (values.empty()) return 0;
    for (double& v : values) v = std::fabs(v);
    std::sort(values.begin(), values.end());
    return values[static_cast<size_t>(share * static_cast<double>(values.size() - 1))];
}

void Report(uint64_t ticks, const SideStats (&sides)[2], const VoiceStats (&voices)[VoiceCount]) {
    const double frames = static_cast<double>(ticks) * FramesPerTick;
    std::printf("analysed %llu ticks (%.2f s)\n\n", static_cast<unsigned long long>(ticks),
                static_cast<double>(ticks) / TicksPerSecond);
    std::printf("side   peak  peak dBFS  RMS     RMS dBFS  frames at %d\n", SideLimit);
    const char* names[2] = {"left ", "right"};
    for (int s = 0; s < 2; ++s) {
        const double rms = std::sqrt(sides[s].sumSquares / frames);
        std::printf("%s  %5d  %6.1f     %7.1f  %6.1f    %llu\n", names[s], sides[s].peak, Decibels(sides[s].peak), rms,
                    Decibels(rms), static_cast<unsigned long long>(sides[s].atLimit));
    }
    std::printf("\nvoice side  busy  RMS dBFS  tonal  |cents| median  95%%   pitch classes (share of tonal ticks)\n");
    for (uint32_t v = 0; v < VoiceCount; ++v) {
        const VoiceStats& st = voices[v];
        std::printf("%u     %s  %3.0f%%  %6.1f    %3.0f%%   %5.1f          %5.1f ", v,
                    VoicePanTable[v] != 0 ? "L" : "R",
                    100.0 * static_cast<double>(st.busyTicks) / static_cast<double>(ticks),
                    Decibels(std::sqrt(st.sumSquares / frames)),
                    100.0 * static_cast<double>(st.tonalTicks) / static_cast<double>(ticks), Percentile(st.cents, 0.5),
                    Percentile(st.cents, 0.95));
        for (int c = 0; c < 12; ++c) {
            if (st.tonalTicks == 0 || st.classes[c] == 0) continue;
            std::printf(" %s:%.0f%%", PitchClasses[c],
                        100.0 * static_cast<double>(st.classes[c]) / static_cast<double>(st.tonalTicks));
        }
        std::printf("\n");
    }
}

}  // namespace

int main(int argc, char** argv) {
    Request request;
    if (const int code = ParseArguments(argc, argv, request); code != 0) return code < 0 ? 0 : code;
    std::vector<uint8_t> module;
    std::string error;
    if (!StartModule(request.embedded, request.module, module, error)) {
        std::cerr << "dm2analyse: " << error << '\n';
        return 1;
    }
    const uint64_t loop = TicksToLoop(MaxTicks);
    std::printf("loop: the first track goes back to its loop position at tick %llu (%.2f s)\n",
                static_cast<unsigned long long>(loop), static_cast<double>(loop) / TicksPerSecond);

    RestartModule(request.embedded, module);
    const uint64_t ticks = request.ticks != 0 ? request.ticks : loop;
    SideStats sides[2];
    VoiceStats voices[VoiceCount];
    for (uint64_t t = 0; t < ticks; ++t) AnalyseTick(sides, voices);
    Report(ticks, sides, voices);
    if (StandardOutputFlushed(error)) return 0;
    std::cerr << "dm2analyse: " << error << '\n';
    return 1;
}
