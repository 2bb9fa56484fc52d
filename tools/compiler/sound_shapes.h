#pragma once
// Single-cycle waveforms and short samples made from a few numbers. Only + - * / on doubles and our
// own sine and exponential are used, so a source gives the same bytes on every machine.

#include <cstdint>
#include <vector>

// Samples are described at the rate they play at for C-4: 3546895 / 428, about 8287 bytes a second.
// A frequency in Hz is the pitch heard when the sample is played at C-4.
extern const double SampleRateAtC4;

enum class WaveShape : uint8_t { Sine, Triangle, Saw, Square, Pulse };

// One cycle of `length` bytes with peaks of +-amp; a pulse is high for `width` bytes.
std::vector<int8_t> MakeWave(WaveShape shape, uint32_t length, uint32_t amp, uint32_t width);
// Byte i of that cycle.
int8_t WaveByte(WaveShape shape, uint32_t i, uint32_t length, uint32_t amp, uint32_t width);
// One cycle whose k-th harmonic has the relative weight weights[k - 1], scaled to peaks of +-amp.
std::vector<int8_t> MakeHarmonics(uint32_t length, const std::vector<uint32_t>& weights, uint32_t amp);

struct DrumShape {
    uint32_t length;    // bytes
    uint32_t decay;     // bytes in which the level halves, 0 for a steady level
    uint32_t tone;      // Hz the tone starts at, 0 for none
    uint32_t toneEnd;   // Hz the tone falls (or rises) to
    uint32_t sweep;     // bytes in which the distance to toneEnd halves, 0 for a steady tone
    uint32_t noise;     // percent of noise in the mix
    uint32_t highpass;  // Hz below which the noise is thinned, 0 for none
    uint32_t amp;
};
// A struck sound: a swept sine and filtered noise under a falling level.
std::vector<int8_t> MakeDrum(const DrumShape& shape);

struct PluckShape {
    uint32_t length;     // bytes, a whole number of cycles
    uint32_t cycle;      // bytes of one period
    uint32_t harmonics;  // how many harmonics the attack holds
    uint32_t decay;      // bytes in which the fundamental halves; harmonic k fades k times as fast
    uint32_t amp;
};
// A plucked string: harmonics that fade the faster the higher they are. The last cycle is frozen,
// so it repeats without a seam.
std::vector<int8_t> MakePluck(const PluckShape& shape);
