#pragma once
// The ranges of the module language that the compiler checks and the decompiler writes within.

#include <cstdint>

inline constexpr uint32_t SampleBytesMin = 4;
inline constexpr uint32_t SampleBytesMax = 65534;  // repeat starts are 16-bit byte offsets
inline constexpr uint32_t LengthWordsMin = 2;      // an instrument's length
inline constexpr uint32_t LengthWordsMax = 128;    // a whole waveform of 256 bytes
inline constexpr uint32_t RepeatBytesMin = 4;      // a repeat shorter than this is "repeat none"
inline constexpr uint32_t RepeatBytesMax = 131070;
