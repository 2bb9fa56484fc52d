#pragma once
// The low-pass filters of the Amiga's audio output, applied to rendered frames by the tools on
// request. They are never part of the show's own sound.

#include "paula/paula_state.h"

#include <cstdint>

enum class AmigaModel : uint8_t { None, A500, A1200 };

// Cut-off frequencies in Hz. The fixed filters are one RC stage (6 dB per octave) on each output:
// 360 ohm and 0.1 uF in the Amiga 500's schematic, 680 ohm and 6800 pF in the Amiga 1200's (rev.
// 2), fc = 1 / (2 pi R C). The "LED" filter that software switches with the power LED is a
// 12 dB per octave Butterworth low-pass at about 3.3 kHz, as the public descriptions of the
// Amiga's audio hardware (the Paula chip's documentation and its Wikipedia article) give it.
inline constexpr double A500CutoffHz = 4420.97;
inline constexpr double A1200CutoffHz = 34419.0;
inline constexpr double LedCutoffHz = 3300.0;

// One biquad section per stage, run in transposed direct form II on each side.
struct FilterStage {
    double b0, b1, b2, a1, a2;
    double z1[2], z2[2];
};

struct AmigaFilter {
    FilterStage stages[2];
    uint32_t stageCount;  // 0: the frames pass untouched
};

// The fixed filter of `model` (none for AmigaModel::None), followed by the LED filter if `led`.
void AmigaFilterSetUp(AmigaFilter& filter, AmigaModel model, bool led);
// Forgets the past samples, as after a pause in the input.
void AmigaFilterClear(AmigaFilter& filter);
// Filters `count` frames in place, rounding and clamping to 16 bits.
void AmigaFilterRun(AmigaFilter& filter, StereoSample* frames, uint32_t count);

// The model named on a command line: "a500" or "a1200". False for any other name.
bool AmigaModelByName(const char* name, AmigaModel& model);
