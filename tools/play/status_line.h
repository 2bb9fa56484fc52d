#pragma once
// dm2play's status line: where the song is, and a level meter for each voice.

#include "paula/paula_state.h"

#include <cstdint>
#include <string>

struct PlayStatus {
    std::string file;
    uint32_t entry;             // the first track's entry, from 0
    uint32_t entries;           // entries in the first track
    uint32_t line;              // the line last played, 0 to 15
    uint64_t tick;              // ticks played
    uint64_t totalTicks;        // ticks this file plays for
    int32_t peaks[VoiceCount];  // 0 to 32767
    uint8_t heard;              // bit v: voice v is heard
    bool paused;
};

// Bars in a meter; it spans MeterRangeDb decibels below full scale.
inline constexpr uint32_t MeterBars = 6;
inline constexpr double MeterRangeDb = 48;

// One line of at most 80 columns.
std::string StatusLine(const PlayStatus& status);
// The bars a peak fills.
uint32_t MeterLevel(int32_t peak);
// m:ss
std::string ClockText(uint64_t ticks);
