#include "tools/decompile/waveform_shapes.h"

#include "replayer/module_format.h"
#include "tools/compiler/sound_shapes.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int32_t MaxAmp = 127;
constexpr uint32_t MaxWeight = 100;
constexpr double TwoPi = 6.28318530717958647692;

std::string AmpWords(int32_t amp) { return amp == MaxAmp ? "" : " amp=" + std::to_string(amp); }

// A square or a pulse: `width` bytes of +amp, then -amp to the cycle's end.
std::optional<WaveformShape> FindPulse(const std::vector<int8_t>& wave, uint32_t length) {
    const int32_t amp = wave[0];
    if (amp < 1) return std::nullopt;
    uint32_t width = 0;
    while (width < length && wave[width] == amp) ++width;
    if (width == length) return std::nullopt;
    for (uint32_t i = width; i < length; ++i)
        if (wave[i] != -amp) return std::nullopt;
    const std::string size = std::to_string(length);
    if (2 * width == length) return WaveformShape{"square length=" + size + AmpWords(amp), "square" + size, length};
    return WaveformShape{"pulse length=" + size + " width=" + std::to_string(width) + AmpWords(amp),
                         "pulse" + size + "w" + std::to_string(width), length};
}

// A saw, triangle or sine: the amplitude is at least the peak; each candidate is compared byte by
// byte and given up at the first that differs.
std::optional<WaveformShape> FindCurve(const std::vector<int8_t>& wave, uint32_t length, int32_t peak) {
    const struct {
        WaveShape shape;
        const char* word;
        const char* name;
    } curves[] = {
        {WaveShape::Saw, "saw", "saw"}, {WaveShape::Triangle, "triangle", "tri"}, {WaveShape::Sine, "sine", "sine"}};
    for (const auto& curve : curves) {
        for (int32_t amp = std::max(peak, 1); amp <= MaxAmp; ++amp) {
            uint32_t i = 0;
            while (i < length && WaveByte(curve.shape, i, length, static_cast<uint32_t>(amp), 0) == wave[i]) ++i;
            if (i == length)
                return WaveformShape{std::string(curve.word) + " length=" + std::to_string(length) + AmpWords(amp),
                                     curve.name + std::to_string(length), length};
        }
    }
    return std::nullopt;
}

// Harmonics: a sum of sines, so 0 at the start and odd about the middle (within the rounding).
// Their strengths are measured, scaled to a largest weight from 100 down, and tried.
std::optional<WaveformShape> FindHarmonics(const std::vector<int8_t>& wave, uint32_t length, int32_t peak) {
    if (wave[0] != 0 || peak == 0 || peak > MaxAmp) return std::nullopt;
    for (uint32_t i = 1; i < length; ++i)
        if (std::abs(wave[i] + wave[length - i]) > 1) return std::nullopt;
    std::vector<double> strength(length / 2, 0.0);
    double strongest = 0;
    for (uint32_t k = 1; k < length / 2; ++k) {
        for (uint32_t i = 0; i < length; ++i) strength[k] += wave[i] * std::sin(TwoPi * k * i / length);
        strongest = std::max(strongest, strength[k]);
    }
    if (strongest <= 0) return std::nullopt;
    const std::vector<int8_t> cycle(wave.begin(), wave.begin() + length);
    for (uint32_t top = MaxWeight; top >= 1; --top) {
        std::vector<uint32_t> weights;
        for (uint32_t k = 1; k < length / 2; ++k)
            weights.push_back(static_cast<uint32_t>(std::lround(std::max(0.0, top * strength[k] / strongest))));
        while (!weights.empty() && weights.back() == 0) weights.pop_back();
        if (MakeHarmonics(length, weights, static_cast<uint32_t>(peak)) != cycle) continue;
        std::string list;
        for (uint32_t w : weights) list += (list.empty() ? "" : ",") + std::to_string(w);
        return WaveformShape{"harmonics length=" + std::to_string(length) + " weights=" + list + AmpWords(peak),
                             "harm" + std::to_string(length), length};
    }
    return std::nullopt;
}

}  // namespace

std::optional<WaveformShape> FindWaveformShape(const std::vector<int8_t>& wave, uint32_t leastBytes) {
    uint32_t used = static_cast<uint32_t>(wave.size());
    while (used > 0 && wave[used - 1] == 0) --used;
    if (used == 0) return std::nullopt;
    int32_t peak = 0;
    for (int8_t v : wave) peak = std::max<int32_t>(peak, std::abs(v));
    const uint32_t shortest = std::max({2u, EvenBytes(used), EvenBytes(leastBytes)});
    for (uint32_t length = shortest; length <= WaveformBytes; length += 2) {
        if (auto pulse = FindPulse(wave, length)) return pulse;
        if (auto curve = FindCurve(wave, length, peak)) return curve;
    }
    // The measuring is slower: only the shortest length and the powers of two above it.
    for (uint32_t length = shortest; length <= WaveformBytes; length = std::bit_ceil(length + 1))
        if (auto harmonics = FindHarmonics(wave, length, peak)) return harmonics;
    return std::nullopt;
}
