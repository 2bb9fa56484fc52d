#pragma once
// Finds the shape statement of the module language that makes a waveform's bytes exactly.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct WaveformShape {
    std::string words;  // what follows the name: "saw length=64", "pulse length=32 width=8 amp=110", ...
    std::string name;   // a name saying what it is: "saw64", "pulse32w8", ...
    uint32_t length;    // bytes of the cycle
};

// The even number of bytes a waveform or sample of `bytes` holds.
inline uint32_t EvenBytes(uint32_t bytes) { return bytes + bytes % 2; }

// The shape whose cycle, followed by zeros, gives the 256 bytes of `wave`, at least `leastBytes`
// long: the shortest, and the plainest at that length (square, pulse, saw, triangle, sine,
// harmonics). Nothing when no shape gives exactly these bytes.
std::optional<WaveformShape> FindWaveformShape(const std::vector<int8_t>& wave, uint32_t leastBytes);
