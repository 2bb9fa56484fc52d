#include "stream/wave_streamer.h"

#include "stream/stream_state.h"

#include <cstring>

StreamState streamState;

namespace {

constexpr SoundBufferDescription PrimaryDescription{20, SoundBufferPrimary, 0, 0, nullptr};
constexpr SoundBufferDescription SecondaryDescription{
    20, SoundBufferPositionNotify | SoundBufferGlobalFocus | SoundBufferExactPosition, StreamBufferBytes, 0,
    &StreamFormat};

// Releases the notification interface and the device; on a failed open and at the stop.
void StreamRelease() {
    if (streamState.notify != nullptr) {
        SoundReleaseNotify(streamState.notify);
        streamState.notify = nullptr;
    }
    if (streamState.device != nullptr) {
        SoundReleaseDevice(streamState.device);
        streamState.device = nullptr;
    }
}

// The steps of the open whose failure leaves the streamer closed.
bool OpenDeviceAndBuffers(NativeWindow* window) {
    return SoundCreate(&streamState.device) == PlatformOk &&
           SoundSetCooperativeLevel(streamState.device, window, SoundCooperativeExclusive) == PlatformOk &&
           SoundCreateBuffer(streamState.device, &PrimaryDescription, &streamState.primaryBuffer) == PlatformOk &&
           SoundCreateBuffer(streamState.device, &SecondaryDescription, &streamState.secondaryBuffer) == PlatformOk;
}

void SetUpNotifications() {
    streamState.event = EventCreate();
    for (uint32_t k = 0; k < QuarterCount; ++k)
        streamState.positions[k] = {NotificationOffset + QuarterBytes * k, streamState.event};
    if (SoundQueryNotify(streamState.secondaryBuffer, &streamState.notify) == PlatformOk)
        SoundSetNotificationPositions(streamState.notify, QuarterCount, streamState.positions);
}

void Render() {
    if (streamState.renderCallback != nullptr) streamState.renderCallback();
}

// Locks the current quarter, restoring a lost buffer until the lock gives something else; a stop
// ends the retries, so it is never held up by a buffer that stays lost.
PlatformResult LockCurrentQuarter() {
    for (;;) {
        const PlatformResult result = SoundLock(streamState.secondaryBuffer, streamState.currentQuarter * QuarterBytes,
                                                QuarterBytes, &streamState.lock);
        if (result != SoundBufferLost || streamState.stopFlag.load() != 0) return result;
        SoundRestore(streamState.secondaryBuffer);
    }
}

// The feeder thread: waits for notifications and refills the quarter that has just played.
uint32_t StreamThread(void*) {
    while (streamState.stopFlag.load() == 0) {
        if (EventWait(streamState.event, NotificationTimeoutMs) == WaitTimedOut) continue;
        SoundGetCurrentPosition(streamState.secondaryBuffer, &streamState.playCursor);
        // The quarter before the one that holds the play cursor has just finished playing.
        streamState.currentQuarter = (streamState.playCursor / QuarterBytes - 1) % QuarterCount;
        Render();
    }
    return 0;
}

}  // namespace

void StreamOpen(RenderCallback render, NativeWindow* window) {
    streamState.device = nullptr;
    streamState.primaryBuffer = nullptr;
    streamState.secondaryBuffer = nullptr;
    streamState.notify = nullptr;
    streamState.threadId = 0;
    streamState.thread = nullptr;
    streamState.stopFlag.store(0);
    streamState.event = nullptr;
    streamState.playCursor = 0;
    streamState.currentQuarter = 0;
    streamState.lock = {};
    streamState.openFlag = 0;
    std::memset(streamState.positions, 0, sizeof streamState.positions);
    streamState.format = {};
    streamState.renderCallback = render;
    if (!OpenDeviceAndBuffers(window)) {
        StreamRelease();
        return;
    }
    streamState.format = StreamFormat;
    SoundSetFormat(streamState.primaryBuffer, &streamState.format);
    SetUpNotifications();
    // Without its event the thread would take every wait for a notification: no thread then, and
    // the prefilled quarters loop.
    if (streamState.event != nullptr)
        streamState.thread = ThreadCreateSuspended(StreamThread, nullptr, &streamState.threadId);
    if (streamState.thread != nullptr) ThreadSetPriority(streamState.thread, ThreadPriorityTimeCritical);
    streamState.openFlag = 1;
}

void StreamStart() {
    if (streamState.openFlag == 0) return;
    for (uint32_t k = 0; k < QuarterCount; ++k) {
        streamState.currentQuarter = k;
        Render();
    }
    streamState.currentQuarter = 0;
    SoundSetCurrentPosition(streamState.secondaryBuffer, 0);
    if (streamState.thread != nullptr) ThreadResume(streamState.thread);
    SoundPlay(streamState.secondaryBuffer, SoundPlayLooping);
}

void StreamWrite(const void* block) {
    if (streamState.openFlag == 0) return;
    if (LockCurrentQuarter() != PlatformOk) return;  // the quarter plays its previous block again
    std::memcpy(streamState.lock.first, block, QuarterBytes);
    SoundUnlock(streamState.secondaryBuffer, &streamState.lock);
}

void StreamStop() {
    if (streamState.openFlag == 0) return;
    SoundStop(streamState.secondaryBuffer);
    streamState.stopFlag.store(1);
    // A thread never started is let run, so that it ends at its first look at the stop flag.
    if (streamState.thread != nullptr) ThreadResume(streamState.thread);
    // A thread that has not ended may still use the buffer and the device: they are then kept for
    // the rest of the process rather than released under it.
    const bool ended =
        streamState.thread == nullptr || ThreadWait(streamState.thread, ThreadEndTimeoutMs) == PlatformOk;
    if (ended) {
        StreamRelease();
        if (streamState.thread != nullptr) ThreadClose(streamState.thread);
        if (streamState.event != nullptr) EventClose(streamState.event);
        streamState.thread = nullptr;
        streamState.event = nullptr;
    }
    streamState.openFlag = 0;
}
