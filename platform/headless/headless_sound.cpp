#include "platform/headless/headless_sound.h"

#include "platform/emulated/emulated_hooks.h"
#include "platform/emulated/emulated_threads.h"

#include <atomic>
#include <mutex>

namespace {

// How long (real time) a notification may take a thread before the device gives up waiting.
constexpr uint32_t SettleLimitMs = 10000;
constexpr uint64_t MicrosPerSecond = 1000000;

// The device's hold, and the faults (read only under it).
std::mutex mutex;
HeadlessSoundFaults faults;
uint32_t locks;
std::atomic<uint32_t> unsettled;
std::vector<uint8_t> capture;

uint64_t FramesAt(uint64_t micros) { return micros * EmulatedSoundRate / MicrosPerSecond; }

PlatformResult Lock() {
    ++locks;
    if (faults.lostLocks > 0) {
        --faults.lostLocks;
        return SoundBufferLost;
    }
    return locks == faults.failingLock ? PlatformFailure : PlatformOk;
}

}  // namespace

PlatformResult HostSoundCall(EmulatedSoundCall call) {
    switch (call) {
        case EmulatedSoundCall::Create:
        case EmulatedSoundCall::CooperativeLevel:
        case EmulatedSoundCall::PrimaryBuffer:
        case EmulatedSoundCall::SecondaryBuffer: {
            const std::lock_guard<std::mutex> hold(mutex);
            return faults.failingStep == static_cast<uint32_t>(call) + 1 ? PlatformFailure : PlatformOk;
        }
        case EmulatedSoundCall::Lock:
            return Lock();  // under the hold the model took
        default:
            return PlatformOk;
    }
}

void HostSoundHold() { mutex.lock(); }
void HostSoundRelease() { mutex.unlock(); }
// Simulated time plays from the model's buffer itself.
void HostSoundWritten(uint32_t, const uint8_t*, uint32_t) {}

// Played in steps that end at the frame of each notification position, so that the thread that
// takes its signal has done its work before time moves on.
void HeadlessSoundTime(uint64_t fromMicros, uint64_t toMicros) {
    uint32_t count = static_cast<uint32_t>((FramesAt(toMicros) - FramesAt(fromMicros)) * EmulatedSoundFrameBytes);
    while (count > 0) {
        const uint32_t toNotification = EmulatedSoundBytesToNotification();
        if (toNotification == 0) return;
        const uint32_t step = count < toNotification ? count : toNotification;
        const size_t start = capture.size();
        capture.resize(start + step);
        const EmulatedSoundPlayed played = EmulatedSoundPlay(capture.data() + start, step, false);
        capture.resize(start + played.bytes);
        if (played.bytes < step) return;
        count -= step;
        if (played.signalled != nullptr && !EmulatedEventSettle(played.signalled, SettleLimitMs)) ++unsettled;
    }
}

void HeadlessSoundSetFaults(const HeadlessSoundFaults& value) {
    const std::lock_guard<std::mutex> hold(mutex);
    faults = value;
}

HeadlessSoundReport HeadlessSoundState() {
    HeadlessSoundReport report{};
    static_cast<EmulatedSoundRecord&>(report) = EmulatedSoundState();
    report.unsettledNotifications = unsettled.load();
    return report;
}

const std::vector<uint8_t>& HeadlessSoundCapture() { return capture; }

void HeadlessSoundReset() {
    EmulatedSoundReset();
    const std::lock_guard<std::mutex> hold(mutex);
    faults = {};
    locks = 0;
    unsettled = 0;
    capture.clear();
}
