#include "tools/compiler/sound_shapes.h"

#include "paula/sound_timing.h"

#include <cmath>

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double Ln2 = 0.69314718055994530942;
constexpr uint32_t PeriodOfC4 = 428;
constexpr int32_t MaxSample = 127;

// sin(2 pi turns): reduced to [-1/2, 1/2) turns, then a Taylor series to the 23rd power.
double Sine(double turns) {
    double t = turns - std::floor(turns);
    if (t >= 0.5) t -= 1.0;
    const double x = 2.0 * Pi * t;
    double term = x;
    double sum = x;
    for (int n = 3; n <= 23; n += 2) {
        term *= -x * x / (n * (n - 1));
        sum += term;
    }
    return sum;
}

// e^x: halved until small, a Taylor series, then squared back.
double Exp(double x) {
    int halvings = 0;
    while (x > 0.0625 || x < -0.0625) {
        x *= 0.5;
        ++halvings;
    }
    double term = 1.0;
    double sum = 1.0;
    for (int n = 1; n <= 10; ++n) {
        term *= x / n;
        sum += term;
    }
    while (halvings-- > 0) sum *= sum;
    return sum;
}

// 1/2 to the power at / halfLife; 1 for a half-life of 0, which means no fall.
double Halving(double at, double halfLife) { return halfLife == 0 ? 1.0 : Exp(-Ln2 * at / halfLife); }

int8_t ToSample(double value) {
    auto rounded = static_cast<int32_t>(std::floor(value + 0.5));
    if (rounded > MaxSample) rounded = MaxSample;
    if (rounded < -MaxSample) rounded = -MaxSample;
    return static_cast<int8_t>(rounded);
}

// Scales `values` so that the largest magnitude becomes amp.
std::vector<int8_t> Normalise(const std::vector<double>& values, uint32_t amp) {
    double peak = 0;
    for (double v : values) peak = std::fmax(peak, std::fabs(v));
    std::vector<int8_t> bytes;
    bytes.reserve(values.size());
    for (double v : values) bytes.push_back(ToSample(peak == 0 ? 0 : v * amp / peak));
    return bytes;
}

// White noise in [-1, 1) from a 32-bit xorshift generator with a fixed seed.
struct Noise {
    uint32_t state = 0x2545F491u;
    double Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<double>(state) / 2147483648.0 - 1.0;
    }
};

double WaveValue(WaveShape shape, double phase, uint32_t length, uint32_t width, uint32_t i) {
    switch (shape) {
        case WaveShape::Sine:
            return Sine(phase);
        case WaveShape::Triangle:
            if (phase < 0.25) return 4 * phase;
            if (phase < 0.75) return 2 - 4 * phase;
            return 4 * phase - 4;
        case WaveShape::Saw:
            return 2 * phase - 1 + 1.0 / length;
        case WaveShape::Square:
            return i < length / 2 ? 1 : -1;
        case WaveShape::Pulse:
            return i < width ? 1 : -1;
    }
    return 0;
}

}  // namespace

const double SampleRateAtC4 = static_cast<double>(PaulaClock) / PeriodOfC4;

int8_t WaveByte(WaveShape shape, uint32_t i, uint32_t length, uint32_t amp, uint32_t width) {
    return ToSample(amp * WaveValue(shape, static_cast<double>(i) / length, length, width, i));
}

std::vector<int8_t> MakeWave(WaveShape shape, uint32_t length, uint32_t amp, uint32_t width) {
    std::vector<int8_t> bytes;
    for (uint32_t i = 0; i < length; ++i) bytes.push_back(WaveByte(shape, i, length, amp, width));
    return bytes;
}

std::vector<int8_t> MakeHarmonics(uint32_t length, const std::vector<uint32_t>& weights, uint32_t amp) {
    std::vector<double> values(length, 0.0);
    for (uint32_t i = 0; i < length; ++i)
        for (size_t k = 0; k < weights.size(); ++k)
            values[i] += weights[k] * Sine(static_cast<double>((k + 1) * i) / length);
    return Normalise(values, amp);
}

std::vector<int8_t> MakeDrum(const DrumShape& shape) {
    Noise noise;
    double phase = 0;
    double lowpassed = 0;
    const double thinning = shape.highpass == 0 ? 0 : 1 - Exp(-2 * Pi * shape.highpass / SampleRateAtC4);
    const double noiseShare = shape.noise / 100.0;
    std::vector<int8_t> bytes;
    for (uint32_t i = 0; i < shape.length; ++i) {
        const double hz = shape.toneEnd + (static_cast<double>(shape.tone) - shape.toneEnd) *
                                              (shape.sweep == 0 ? 1.0 : Halving(i, shape.sweep));
        const double body = shape.tone == 0 ? 0 : Sine(phase);
        phase += hz / SampleRateAtC4;
        phase -= std::floor(phase);
        double hiss = noise.Next();
        lowpassed += thinning * (hiss - lowpassed);
        hiss -= lowpassed;
        const double mix = body * (1 - noiseShare) + hiss * noiseShare;
        bytes.push_back(ToSample(shape.amp * Halving(i, shape.decay) * mix));
    }
    return bytes;
}

std::vector<int8_t> MakePluck(const PluckShape& shape) {
    const uint32_t frozenFrom = shape.length - shape.cycle;
    std::vector<double> values(shape.length, 0.0);
    for (uint32_t i = 0; i < shape.length; ++i) {
        const double age = i < frozenFrom ? i : frozenFrom;
        for (uint32_t k = 1; k <= shape.harmonics; ++k) {
            const double level = Halving(age * k, shape.decay) / k;
            values[i] += level * Sine(static_cast<double>(k * (i % shape.cycle)) / shape.cycle);
        }
    }
    return Normalise(values, shape.amp);
}
