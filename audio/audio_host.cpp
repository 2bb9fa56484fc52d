#include "audio/audio_host.h"

#include "paula/block_render.h"
#include "stream/wave_streamer.h"

void AudioInit(TickCallback tick, NativeWindow* window) {
    AudioConnect(tick);
    StreamOpen(RenderBlock, window);
}

void AudioStart() {
    if (paulaState.initialised != 0) StreamStart();
}

void AudioStop() {
    if (paulaState.initialised != 0) StreamStop();
}

void RenderBlock() {
    if (paulaState.initialised == 0) return;
    RenderTicks(TicksPerBlock);
    StreamWrite(paulaState.outputBlock);
}
