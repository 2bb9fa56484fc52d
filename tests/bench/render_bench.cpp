// Render speed of the whole sound path (replayer tick, mix, conversion) on a busy module, as a
// multiple of real time and as nanoseconds per voice-frame.

#include "paula/block_render.h"
#include "paula/mixer.h"
#include "paula/paula_state.h"
#include "replayer/sequencer.h"
#include "tests/fixtures/literal_mixer.h"
#include "tests/fixtures/module_builder.h"

#include <cstring>

#include <benchmark/benchmark.h>

namespace {

// Four voices sounding all the time: synthetic instruments on 0 and 2, looping samples on 1 and 3.
TestModule BusyModule() {
    InstrumentRecord synth = SyntheticInstrument(64, 1, {1, 2, 0xFF, 0});
    PutEnvelope(synth, 0, 255, 255, 0);
    PutVibrato(synth, 0, 3, 4, 255);
    InstrumentRecord sample = SampleInstrument(0, 200, 900);
    PutEnvelope(sample, 0, 255, 255, 0);
    TestModule m;
    Block block{};
    const uint8_t notes[] = {25, 32, 37, 41, 44, 49, 53, 56, 61, 56, 53, 49, 44, 41, 37, 32};
    for (uint32_t line = 0; line < 16; ++line) PutLine(block, line, notes[line], line % 2 == 0 ? 1 : 0);
    Block samples = block;
    for (uint32_t line = 0; line < 16; line += 2) samples[line * LineBytes + 1] = 2;
    m.blocks = {block, samples};
    for (uint32_t c = 0; c < ChannelCount; ++c)
        m.tracks[c] = {{static_cast<uint8_t>(c % 2), static_cast<int8_t>(c * 3)}};
    m.instruments = {synth, sample};
    m.waveforms.assign(3 * WaveformBytes, 0);
    for (uint32_t i = 0; i < WaveformBytes; ++i) {
        m.waveforms[WaveformBytes + i] = static_cast<uint8_t>(i * 2);
        m.waveforms[2 * WaveformBytes + i] = static_cast<uint8_t>(i < 128 ? 90 : -90);
    }
    m.sampleLengths[0] = 2000;
    for (uint32_t i = 0; i < 2000; ++i) m.sampleData.push_back(static_cast<uint8_t>((i * 7919) >> 3));
    return m;
}

void Report(benchmark::State& state, uint64_t ticks) {
    const double voiceFrames = static_cast<double>(ticks) * FramesPerTick * VoiceCount;
    state.counters["x_realtime"] =
        benchmark::Counter(static_cast<double>(ticks) / TicksPerSecond, benchmark::Counter::kIsRate);
    state.counters["s_per_voice_frame"] =
        benchmark::Counter(voiceFrames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    uint32_t playing = 0;
    for (const PaulaVoice& voice : paulaState.voices) playing += voice.on != 0 && voice.volume != 0;
    state.counters["voices_playing"] = playing;
}

void RenderBusyModule(benchmark::State& state) {
    const LoadedImage image = WithGuardByte(BusyModule().Build());
    StartReplayer(image);
    uint64_t ticks = 0;
    for (auto _ : state) {
        RenderTicks(TicksPerBlock);
        benchmark::DoNotOptimize(paulaState.outputBlock[0]);
        ticks += TicksPerBlock;
    }
    Report(state, ticks);
}

// The same with the literal per-frame loop of the tests, for scale.
void RenderBusyModuleLiterally(benchmark::State& state) {
    const LoadedImage image = WithGuardByte(BusyModule().Build());
    StartReplayer(image);
    uint64_t ticks = 0;
    for (auto _ : state) {
        std::memset(paulaState.mixBuffer, 0, sizeof paulaState.mixBuffer);
        ReplayerTick();
        for (PaulaVoice& voice : paulaState.voices) LiteralMixVoice(voice, paulaState.mixBuffer);
        paulaState.outputCursor = paulaState.outputBlock;
        ConvertFrame();
        benchmark::DoNotOptimize(paulaState.outputBlock[0]);
        ++ticks;
    }
    Report(state, ticks);
}
BENCHMARK(RenderBusyModuleLiterally)->Unit(benchmark::kMicrosecond);

BENCHMARK(RenderBusyModule)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
