// The web backend's sound, run under node: the page's device keeps a copy of the buffer that every
// unlock updates, and when it reports frames played the buffer's cursor follows one notification
// at a time, so that the feeder thread refills every quarter that has played, however much the
// page reports at once (after its thread was held up). No GoogleTest for the web build: each case
// prints what failed, and the exit code counts the failures.
#include "platform/clock.h"
#include "platform/sound_device.h"
#include "stream/stream_state.h"
#include "stream/wave_streamer.h"
#include "tests/support/web_check.h"

#include <emscripten.h>

#include <cstring>

EM_JS(void, DevicePlay, (uint32_t frames), { Module['page'].devicePlay(frames); });
EM_JS(uint32_t, DeviceByte, (uint32_t offset), { return Module['page'].buffer[offset]; });

namespace {

// Each block rendered is filled with its number, from 1.
uint8_t blocks;
alignas(4) uint8_t block[QuarterBytes];

void RenderNumbered() {
    std::memset(block, ++blocks, sizeof block);
    StreamWrite(block);
}

// The block number each quarter of the device's copy holds, 0 where its bytes differ.
uint32_t QuarterHolds(uint32_t quarter) {
    const uint32_t first = DeviceByte(quarter * QuarterBytes);
    for (uint32_t at = 1; at < QuarterBytes; at += 997)
        if (DeviceByte(quarter * QuarterBytes + at) != first) return 0;
    return DeviceByte(quarter * QuarterBytes + QuarterBytes - 1) == first ? first : 0;
}

void ExpectQuarters(const uint8_t (&expected)[QuarterCount], const char* what) {
    for (uint32_t q = 0; q < QuarterCount; ++q) Check(QuarterHolds(q) == expected[q], what);
}

void RefillsEachQuarterPlayed() {
    blocks = 0;
    StreamOpen(RenderNumbered, nullptr);
    StreamStart();
    ExpectQuarters({1, 2, 3, 4}, "the device's copy does not hold the four blocks of the prefill");
    DevicePlay(BlockFrames / 2);
    ClockSleep(20);
    Check(blocks == 4, "half a quarter played refilled a quarter");
    // 600 ms at once, as after the page's thread was held up: three quarters end on the way.
    DevicePlay(3 * BlockFrames);
    ClockSleep(20);
    Check(blocks == 7, "not every quarter that played was refilled");
    ExpectQuarters({5, 6, 7, 4}, "the refills did not reach the device's copy in their quarters");
    DevicePlay(BlockFrames);
    ClockSleep(20);
    ExpectQuarters({5, 6, 7, 8}, "the quarter after them was not refilled in turn");
    StreamStop();
    DevicePlay(BlockFrames);
    ClockSleep(20);
    Check(blocks == 8, "frames played after the stop refilled a quarter");
}

// A lock that runs past the end of the buffer reaches the device's copy in both its parts.
void WrappedLockReachesTheDevice() {
    constexpr uint32_t BufferBytes = 4096;
    SoundDevice* device = nullptr;
    SoundBuffer* primary = nullptr;
    SoundBuffer* secondary = nullptr;
    const SoundBufferDescription primaryDescription{20, SoundBufferPrimary, 0, 0, nullptr};
    const SoundBufferDescription secondaryDescription{20, 0, BufferBytes, 0, &StreamFormat};
    Check(SoundCreate(&device) == PlatformOk &&
              SoundCreateBuffer(device, &primaryDescription, &primary) == PlatformOk &&
              SoundCreateBuffer(device, &secondaryDescription, &secondary) == PlatformOk,
          "no device and buffers");
    SoundLockResult locked{};
    Check(SoundLock(secondary, BufferBytes - 8, 16, &locked) == PlatformOk, "the lock failed");
    std::memset(locked.first, 0x5A, locked.firstBytes);
    std::memset(locked.second, 0xA5, locked.secondBytes);
    SoundUnlock(secondary, &locked);
    Check(DeviceByte(BufferBytes - 8) == 0x5A && DeviceByte(BufferBytes - 1) == 0x5A,
          "the part before the end did not reach the device");
    Check(DeviceByte(0) == 0xA5 && DeviceByte(7) == 0xA5 && DeviceByte(8) == 0,
          "the part from the start did not reach it");
    SoundReleaseDevice(device);
}

}  // namespace

int main() {
    RefillsEachQuarterPlayed();
    WrappedLockReachesTheDevice();
    return WebTestEnd("web sound");
}
