#include "platform/headless/headless_sound.h"

#include "paula/sound_timing.h"
#include "platform/headless/headless_log.h"
#include "platform/headless/headless_threads.h"

#include <cstring>
#include <mutex>

struct SoundDevice {
    bool live;
};

struct SoundBuffer {
    bool live;
    bool primary;
    uint32_t bytes;
    uint32_t cursor;
};

struct SoundNotify {
    bool live;
};

namespace {

constexpr uint32_t MaxBufferBytes = 4 * BlockFrames * BytesPerFrame;
constexpr uint32_t MaxNotifications = 4;
constexpr PlatformResult GenericFailure = static_cast<int32_t>(0x80004005u);
// How long (real time) a notification may take a thread before the device gives up waiting.
constexpr uint32_t SettleLimitMs = 10000;

std::mutex mutex;
SoundDevice device;
SoundBuffer primary;
SoundBuffer secondary;
SoundNotify notify;
uint8_t data[MaxBufferBytes];
HeadlessSoundFaults faults;
HeadlessSoundReport report;
std::vector<uint8_t> capture;

using Lock = std::lock_guard<std::mutex>;

bool Live(const SoundBuffer* buffer) {
    const bool live = buffer != nullptr && buffer->live && device.live;
    if (!live) ++report.misuses;
    return live;
}

uint64_t FramesAt(uint64_t micros) { return micros * OutputRate / 1000000; }

// Bytes from the cursor to the end of the frame at the nearest notification position ahead.
uint32_t BytesToNextNotification(PlatformEvent** event) {
    uint32_t nearest = secondary.bytes;
    *event = nullptr;
    for (uint32_t k = 0; k < report.notificationCount; ++k) {
        const uint32_t target = (report.notifications[k].offset + BytesPerFrame) % secondary.bytes;
        uint32_t distance = (target + secondary.bytes - secondary.cursor) % secondary.bytes;
        if (distance == 0) distance = secondary.bytes;
        if (distance <= nearest) {
            nearest = distance;
            *event = report.notifications[k].event;
        }
    }
    return nearest;
}

// Plays `count` bytes from the cursor; returns the event of a notification reached on the way.
PlatformEvent* PlayUpTo(uint32_t& count) {
    Lock lock(mutex);
    if (!report.playing || secondary.bytes == 0) {
        count = 0;
        return nullptr;
    }
    PlatformEvent* event;
    const uint32_t toNotification = BytesToNextNotification(&event);
    const uint32_t toEnd = secondary.bytes - secondary.cursor;
    uint32_t step = count < toNotification ? count : toNotification;
    if (step > toEnd) step = toEnd;
    capture.insert(capture.end(), data + secondary.cursor, data + secondary.cursor + step);
    secondary.cursor = (secondary.cursor + step) % secondary.bytes;
    count -= step;
    return step == toNotification ? event : nullptr;
}

}  // namespace

void HeadlessSoundTime(uint64_t fromMicros, uint64_t toMicros) {
    uint32_t count = static_cast<uint32_t>((FramesAt(toMicros) - FramesAt(fromMicros)) * BytesPerFrame);
    while (count > 0) {
        PlatformEvent* event = PlayUpTo(count);
        if (event == nullptr) continue;
        EventSignal(event);
        if (!HeadlessEventSettle(event, SettleLimitMs)) {
            Lock lock(mutex);
            ++report.unsettledNotifications;
        }
    }
}

PlatformResult SoundCreate(SoundDevice** created) {
    Lock lock(mutex);
    HeadlessRecord("SoundCreate");
    if (faults.failingStep == 1) return GenericFailure;
    device.live = true;
    report.deviceCreated = true;
    *created = &device;
    return PlatformOk;
}

PlatformResult SoundSetCooperativeLevel(SoundDevice* target, NativeWindow* window, uint32_t level) {
    Lock lock(mutex);
    if (target != &device || !device.live) ++report.misuses;
    HeadlessRecord("SoundSetCooperativeLevel", level);
    if (faults.failingStep == 2) return GenericFailure;
    report.cooperativeWindow = window;
    report.cooperativeLevel = level;
    return PlatformOk;
}

PlatformResult SoundCreateBuffer(SoundDevice* target, const SoundBufferDescription* description, SoundBuffer** buffer) {
    Lock lock(mutex);
    if (target != &device || !device.live) ++report.misuses;
    const bool isPrimary = (description->flags & SoundBufferPrimary) != 0;
    HeadlessRecord(isPrimary ? "SoundCreatePrimaryBuffer" : "SoundCreateSecondaryBuffer");
    if (faults.failingStep == (isPrimary ? 3u : 4u)) return GenericFailure;
    if (!isPrimary && (description->bufferBytes > MaxBufferBytes || description->bufferBytes == 0))
        return GenericFailure;
    SoundBuffer& made = isPrimary ? primary : secondary;
    made = {true, isPrimary, isPrimary ? 0 : description->bufferBytes, 0};
    if (!isPrimary) report.secondaryDescription = *description;
    *buffer = &made;
    return PlatformOk;
}

PlatformResult SoundSetFormat(SoundBuffer* buffer, const SoundFormat* format) {
    Lock lock(mutex);
    HeadlessRecord("SoundSetFormat");
    if (!Live(buffer) || !buffer->primary) return GenericFailure;
    report.primaryFormat = *format;
    return PlatformOk;
}

PlatformResult SoundQueryNotify(SoundBuffer* buffer, SoundNotify** made) {
    Lock lock(mutex);
    if (!Live(buffer)) return GenericFailure;
    notify.live = true;
    *made = &notify;
    return PlatformOk;
}

PlatformResult SoundSetNotificationPositions(SoundNotify* target, uint32_t count,
                                             const SoundNotifyPosition* positions) {
    Lock lock(mutex);
    if (target != &notify || !notify.live || count > MaxNotifications) {
        ++report.misuses;
        return GenericFailure;
    }
    HeadlessRecord("SoundSetNotificationPositions", count);
    report.notificationCount = count;
    std::memcpy(report.notifications, positions, count * sizeof *positions);
    return PlatformOk;
}

PlatformResult SoundSetCurrentPosition(SoundBuffer* buffer, uint32_t offset) {
    Lock lock(mutex);
    HeadlessRecord("SoundSetCurrentPosition", offset);
    if (!Live(buffer)) return GenericFailure;
    buffer->cursor = offset % (buffer->bytes == 0 ? 1 : buffer->bytes);
    return PlatformOk;
}

PlatformResult SoundPlay(SoundBuffer* buffer, uint32_t flags) {
    Lock lock(mutex);
    HeadlessRecord("SoundPlay", flags);
    if (!Live(buffer)) return GenericFailure;
    report.playing = true;
    report.playFlags = flags;
    return PlatformOk;
}

PlatformResult SoundGetCurrentPosition(SoundBuffer* buffer, uint32_t* playCursor) {
    Lock lock(mutex);
    if (!Live(buffer)) return GenericFailure;
    *playCursor = buffer->cursor;
    return PlatformOk;
}

PlatformResult SoundLock(SoundBuffer* buffer, uint32_t offset, uint32_t bytes, SoundLockResult* locked) {
    Lock lock(mutex);
    if (!Live(buffer) || buffer->primary || offset >= buffer->bytes || bytes > buffer->bytes) return GenericFailure;
    ++report.locks;
    if (faults.lostLocks > 0) {
        --faults.lostLocks;
        return SoundBufferLost;
    }
    if (report.locks == faults.failingLock) return GenericFailure;
    const uint32_t first = bytes < buffer->bytes - offset ? bytes : buffer->bytes - offset;
    *locked = {data + offset, first, first < bytes ? data : nullptr, bytes - first};
    return PlatformOk;
}

PlatformResult SoundRestore(SoundBuffer* buffer) {
    Lock lock(mutex);
    if (!Live(buffer)) return GenericFailure;
    ++report.restores;
    return PlatformOk;
}

PlatformResult SoundUnlock(SoundBuffer* buffer, const SoundLockResult*) {
    Lock lock(mutex);
    if (!Live(buffer)) return GenericFailure;
    ++report.unlocks;
    return PlatformOk;
}

PlatformResult SoundStop(SoundBuffer* buffer) {
    Lock lock(mutex);
    HeadlessRecord("SoundStop");
    if (!Live(buffer)) return GenericFailure;
    report.playing = false;
    return PlatformOk;
}

void SoundReleaseNotify(SoundNotify* target) {
    Lock lock(mutex);
    HeadlessRecord("SoundReleaseNotify");
    if (target != &notify || !notify.live) ++report.misuses;
    notify.live = false;
    report.notifyReleased = true;
}

void SoundReleaseDevice(SoundDevice* target) {
    Lock lock(mutex);
    HeadlessRecord("SoundReleaseDevice");
    if (target != &device || !device.live) ++report.misuses;
    device.live = false;
    report.deviceReleased = true;
}

void HeadlessSoundSetFaults(const HeadlessSoundFaults& value) {
    Lock lock(mutex);
    faults = value;
}

HeadlessSoundReport HeadlessSoundState() {
    Lock lock(mutex);
    return report;
}

const std::vector<uint8_t>& HeadlessSoundCapture() { return capture; }

void HeadlessSoundReset() {
    Lock lock(mutex);
    device = {};
    primary = {};
    secondary = {};
    notify = {};
    std::memset(data, 0, sizeof data);
    faults = {};
    report = {};
    capture.clear();
}
