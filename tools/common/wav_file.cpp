#include "tools/common/wav_file.h"

#include "paula/sound_timing.h"

#include <cstring>

namespace {

void Put16(uint8_t* at, uint32_t value) {
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

void Put32(uint8_t* at, uint32_t value) {
    Put16(at, value & 0xFFFF);
    Put16(at + 2, value >> 16);
}

}  // namespace

std::array<uint8_t, WavHeaderBytes> WavHeader(uint32_t frames) {
    const uint32_t dataBytes = frames * BytesPerFrame;
    std::array<uint8_t, WavHeaderBytes> header{};
    uint8_t* h = header.data();
    std::memcpy(h, "RIFF", 4);
    Put32(h + 4, dataBytes + WavHeaderBytes - 8);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    Put32(h + 16, 16);  // size of the format chunk
    Put16(h + 20, 1);   // PCM
    Put16(h + 22, 2);   // channels
    Put32(h + 24, OutputRate);
    Put32(h + 28, OutputRate * BytesPerFrame);  // bytes per second
    Put16(h + 32, BytesPerFrame);               // block align
    Put16(h + 34, 16);                          // bits per sample
    std::memcpy(h + 36, "data", 4);
    Put32(h + 40, dataBytes);
    return header;
}
