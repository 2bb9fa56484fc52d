#include "replayer/replayer_control.h"

#include "paula/audio_host.h"
#include "replayer/offline_control.h"
#include "replayer/sequencer.h"

void ReplayerInit(NativeWindow* window) {
    AudioInit(ReplayerTick, window);
    ReplayerClear();
}

void ReplayerStart() {
    if (ReplayerStartOffline()) AudioStart();
}

void ReplayerStop() { AudioStop(); }
