#include "audio/replayer_control.h"

#include "audio/audio_host.h"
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
