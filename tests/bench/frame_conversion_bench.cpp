// Speed of the frame conversion (the 320x240 ScreenBuffer doubled into the 640x480 display with
// the dim checkerboard), in microseconds per frame and as a multiple of a plain copy of the
// 307200 device bytes measured in the same run. The goal is within 2 times the copy.

#include "screen/screen_buffer.h"
#include "shell/frame_conversion.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

namespace {

constexpr int32_t Pitch = 640;
constexpr size_t DeviceBytes = 640 * 480;

struct Buffers {
    std::vector<uint8_t> source = std::vector<uint8_t>(ScreenBufferBytes);
    std::vector<uint8_t> copySource = std::vector<uint8_t>(DeviceBytes);
    std::vector<uint8_t> target = std::vector<uint8_t>(DeviceBytes);
    Buffers() {
        for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>((i * 37) & 0x7F);
        for (size_t i = 0; i < copySource.size(); ++i) copySource[i] = static_cast<uint8_t>(i * 13);
    }
};

Buffers& Shared() {
    static Buffers buffers;
    return buffers;
}

// The conversion as the rule reads, one device byte at a time: the scale of the work.
void ConvertScreenPlainly(const uint8_t* source, uint8_t* target, int32_t pitch) {
    for (uint32_t y = 0; y < ScreenHeight; ++y) {
        uint8_t* upper = target + 2 * y * static_cast<uint32_t>(pitch);
        uint8_t* lower = upper + pitch;
        for (uint32_t x = 0; x < ScreenWidth; ++x) {
            const uint8_t p = source[y * ScreenWidth + x];
            upper[2 * x] = p;
            upper[2 * x + 1] = p | 0x80;
            lower[2 * x] = (p & 0x7F) | 0x80;
            lower[2 * x + 1] = p & 0x7F;
        }
    }
}

template <typename Work>
double MicrosPerCall(Work work) {
    constexpr int Batches = 15;
    constexpr int Calls = 40;
    double best = 1e30;
    for (int batch = 0; batch < Batches; ++batch) {
        const auto start = std::chrono::steady_clock::now();
        for (int call = 0; call < Calls; ++call) {
            work();
            benchmark::ClobberMemory();
        }
        const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
        best = std::min(best, spent.count() / Calls);
    }
    return best;
}

void Copy() {
    Buffers& b = Shared();
    std::memcpy(b.target.data(), b.copySource.data(), DeviceBytes);
}

double CopyMicros() {
    static const double micros = MicrosPerCall(Copy);
    return micros;
}

void Report(benchmark::State& state, double micros) {
    state.counters["us_per_frame"] = micros;
    state.counters["x_copy"] = micros / CopyMicros();
}

void PlainCopy(benchmark::State& state) {
    for (auto _ : state) {
        Copy();
        benchmark::ClobberMemory();
    }
    Report(state, CopyMicros());
}

template <void (*Convert)(const uint8_t*, uint8_t*, int32_t)>
void Conversion(benchmark::State& state) {
    Buffers& b = Shared();
    const auto work = [&b] { Convert(b.source.data(), b.target.data(), Pitch); };
    for (auto _ : state) {
        work();
        benchmark::ClobberMemory();
    }
    Report(state, MicrosPerCall(work));
}

}  // namespace

BENCHMARK(PlainCopy)->Unit(benchmark::kMicrosecond);
BENCHMARK(Conversion<ConvertScreen>)->Name("ConvertScreen")->Unit(benchmark::kMicrosecond);
BENCHMARK(Conversion<ConvertScreenWords>)->Name("ConvertScreenWords")->Unit(benchmark::kMicrosecond);
BENCHMARK(Conversion<ConvertScreenPlainly>)->Name("ConvertScreenPlainly")->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
