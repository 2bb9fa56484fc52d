#include "paula/block_render.h"

#include "paula/mixer.h"
#include "paula/voice_registers.h"

void RenderTicks(uint32_t ticks) {
    if (ticks > TicksPerBlock) ticks = TicksPerBlock;
    paulaState.outputCursor = paulaState.outputBlock;
    for (uint32_t k = 0; k < ticks; ++k) {
        RenderFrame();
        ConvertFrame();
        paulaState.outputCursor += FramesPerTick;
    }
}

void AudioConnect(void (*tick)()) {
    PaulaReset();
    paulaState.tickCallback = tick;
    paulaState.initialised = 1;
}
