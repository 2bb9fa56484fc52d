#include "paula/voice_registers.h"

#include "paula/paula_state.h"

#include <cstring>

PaulaState paulaState;

namespace {

constexpr int32_t MinPeriod = 64;
constexpr int32_t MaxPeriod = 27392;
constexpr uint32_t MaxVolume = 63;

PaulaVoice& Selected() { return paulaState.voices[paulaState.selectedVoice]; }

// Bytes playable from address: up to the end of its sound region, less the byte the mixer reads ahead.
int32_t ReachOf(const int8_t* address) {
    const auto at = reinterpret_cast<uintptr_t>(address);
    for (const SoundRegion& region : paulaState.regions) {
        const auto begin = reinterpret_cast<uintptr_t>(region.begin);
        if (region.begin != nullptr && at >= begin && at - begin < region.bytes)
            return static_cast<int32_t>(region.bytes - (at - begin) - 1);
    }
    return 0;
}

}  // namespace

void PaulaReset() {
    std::memset(&paulaState, 0, sizeof paulaState);
    paulaState.regions[0] = {paulaState.silentSample, SilentSampleBytes};
    for (uint32_t k = 0; k < VoiceCount; ++k) {
        PaulaVoice& voice = paulaState.voices[k];
        voice.pan = VoicePanTable[k];
        voice.latchedStart = paulaState.silentSample;
        voice.currentStart = paulaState.silentSample;
        voice.latchedReach = ReachOf(paulaState.silentSample);
        voice.currentReach = voice.latchedReach;
    }
}

void PaulaMapMemory(uint32_t slot, const int8_t* begin, uint32_t bytes) {
    if (slot == 0 || slot >= SoundRegionCount) return;
    paulaState.regions[slot] = {begin, bytes};
}

void PaulaSelectVoice(uint32_t index) { paulaState.selectedVoice = static_cast<uint8_t>(index & 3); }

void PaulaSetStart(const int8_t* address) {
    if (address == nullptr) return;
    PaulaVoice& voice = Selected();
    voice.latchedStart = address;
    voice.latchedReach = ReachOf(address);
}

void PaulaSetLength(uint32_t words) {
    PaulaVoice& voice = Selected();
    if (words == 0) {
        voice.on = 0;
        return;
    }
    voice.latchedLength = static_cast<int32_t>(words * 2u);
}

void PaulaSetPeriod(uint32_t period) {
    PaulaVoice& voice = Selected();
    const auto low = static_cast<uint16_t>(period);
    if (low == 0) {
        voice.on = 0;
        return;
    }
    int32_t clamped = static_cast<int16_t>(low);
    if (clamped < MinPeriod) clamped = MinPeriod;
    if (clamped > MaxPeriod) clamped = MaxPeriod;
    voice.frequency = PaulaClock / static_cast<uint32_t>(clamped);
}

void PaulaSetVolume(uint32_t volume) {
    const auto low = static_cast<uint8_t>(volume);
    Selected().volume = low > MaxVolume ? MaxVolume : low;
}

void PaulaSetDma(uint32_t enable) {
    PaulaVoice& voice = Selected();
    if (enable == 0) {
        voice.on = 0;
        return;
    }
    voice.positionInt = 0;
    voice.positionFrac = 0;
    voice.currentStart = voice.latchedStart;
    voice.currentLength = voice.latchedLength;
    voice.currentReach = voice.latchedReach;
    voice.on = voice.currentLength != 0 ? 1 : 0;
}
