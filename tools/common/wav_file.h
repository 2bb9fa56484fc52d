#pragma once
// RIFF/WAVE files of 16-bit stereo PCM at the output rate, as the tools write them.

#include <array>
#include <cstdint>
#include <cstdio>

inline constexpr uint32_t WavHeaderBytes = 44;
// The most frames a WAV file can hold: its data size is a 32-bit number.
inline constexpr uint64_t WavMaxFrames = (0xFFFFFFFFull - WavHeaderBytes) / 4;

// The 44-byte header of a file holding `frames` stereo frames.
std::array<uint8_t, WavHeaderBytes> WavHeader(uint32_t frames);
