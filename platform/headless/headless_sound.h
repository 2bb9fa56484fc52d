#pragma once
// The headless sound device: the emulated sound buffer played by the passing of simulated time,
// a capture of every byte played, and fault injection.

#include "platform/emulated/emulated_sound.h"
#include "platform/sound_device.h"

#include <cstdint>
#include <vector>

struct HeadlessSoundFaults {
    // The set-up step that fails: 1 create, 2 cooperative level, 3 primary buffer, 4 secondary buffer.
    uint32_t failingStep;
    // Locks of the secondary buffer that report it lost before one succeeds.
    uint32_t lostLocks;
    // The number (from 1) of the lock of the secondary buffer that fails with another code.
    uint32_t failingLock;
};

struct HeadlessSoundReport : EmulatedSoundRecord {
    // Notifications whose handling by a thread was not seen within the bound.
    uint32_t unsettledNotifications;
};

void HeadlessSoundSetFaults(const HeadlessSoundFaults& faults);
// A copy taken under the device's lock: the feeder thread updates the counts as it writes.
HeadlessSoundReport HeadlessSoundState();
// Every byte the device has played since the secondary buffer started; written on the main
// thread only, by the passing of simulated time.
const std::vector<uint8_t>& HeadlessSoundCapture();
// Plays what the passing of simulated time from `fromMicros` to `toMicros` plays: the time
// listener of the headless clock. Each notification is signalled when the frame at its position
// has played, and time moves on only once a thread has taken it and done its work (bounded), so
// the capture is the same on every run.
void HeadlessSoundTime(uint64_t fromMicros, uint64_t toMicros);
void HeadlessSoundReset();
