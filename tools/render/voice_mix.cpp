#include "tools/render/voice_mix.h"

#include "paula/mixer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

StereoAccumulator VoiceMix[VoiceCount][FramesPerTick];

void RenderVoicesTick() {
    if (paulaState.tickCallback != nullptr) paulaState.tickCallback();
    for (uint32_t v = 0; v < VoiceCount; ++v) {
        std::memset(paulaState.mixBuffer, 0, sizeof paulaState.mixBuffer);
        MixVoice(paulaState.voices[v]);
        std::memcpy(VoiceMix[v], paulaState.mixBuffer, sizeof paulaState.mixBuffer);
    }
}

void ConvertVoices(VoiceSet voices, StereoSample* out) {
    std::memset(paulaState.mixBuffer, 0, sizeof paulaState.mixBuffer);
    for (uint32_t v = 0; v < VoiceCount; ++v) {
        if ((voices >> v & 1) == 0) continue;
        for (uint32_t f = 0; f < FramesPerTick; ++f) {
            paulaState.mixBuffer[f].left += VoiceMix[v][f].left;
            paulaState.mixBuffer[f].right += VoiceMix[v][f].right;
        }
    }
    paulaState.outputCursor = out;
    ConvertFrame();
}

int32_t VoicePeak(uint32_t voice) {
    int32_t peak = 0;
    for (const StereoAccumulator& a : VoiceMix[voice]) {
        const int32_t level = std::max(std::abs(a.left >> 16), std::abs(a.right >> 16));
        if (level > peak) peak = level;
    }
    return peak > 32767 ? 32767 : peak;
}
