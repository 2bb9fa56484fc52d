#include "platform/headless/headless_clock.h"

#include "platform/clock.h"
#include "platform/emulated/emulated_display.h"
#include "platform/headless/headless_log.h"

#include <atomic>

namespace {

constexpr uint64_t MicrosPerSecond = 1000000;
constexpr uint64_t MicrosPerMilli = 1000;
constexpr uint32_t DefaultRefreshRate = 60;

struct HeadlessClock {
    // Read by the sound device's feeder thread too; written on the main thread only.
    std::atomic<uint64_t> nowMicros;
    uint32_t refreshRate;
    uint32_t tickBase;
    void (*listener)(uint64_t, uint64_t);
};

HeadlessClock headlessClock{{0}, DefaultRefreshRate, 0, nullptr};

}  // namespace

uint64_t HeadlessNowMicros() { return headlessClock.nowMicros.load(); }

void HeadlessSetTimeListener(void (*listener)(uint64_t, uint64_t)) { headlessClock.listener = listener; }

void HeadlessAdvance(uint64_t micros) {
    const uint64_t from = headlessClock.nowMicros.load();
    const uint64_t to = from + micros;
    headlessClock.nowMicros.store(to);
    if (headlessClock.listener != nullptr) headlessClock.listener(from, to);
}

// Retrace k falls at the first whole microsecond at or after k / rate seconds.
uint64_t HeadlessRetraceMicros(uint64_t frame) {
    const uint64_t rate = headlessClock.refreshRate;
    return (frame * MicrosPerSecond + rate - 1) / rate;
}

uint64_t HeadlessRefreshCount() { return HeadlessNowMicros() * headlessClock.refreshRate / MicrosPerSecond; }

void HeadlessWaitForRetrace() {
    const uint64_t now = HeadlessNowMicros();
    HeadlessAdvance(HeadlessRetraceMicros(HeadlessRefreshCount() + 1) - now);
}

void HeadlessMarkFlip() { EmulatedMarkFlip(); }

void HeadlessSetRefreshRate(uint32_t hertz) { headlessClock.refreshRate = hertz == 0 ? DefaultRefreshRate : hertz; }

void HeadlessSetTickBase(uint32_t milliseconds) { headlessClock.tickBase = milliseconds; }

void HeadlessClockReset() {
    headlessClock.nowMicros.store(0);
    headlessClock.refreshRate = DefaultRefreshRate;
    headlessClock.tickBase = 0;
    headlessClock.listener = nullptr;
}

uint32_t ClockTickCount() {
    return static_cast<uint32_t>(headlessClock.tickBase + HeadlessNowMicros() / MicrosPerMilli);
}

void ClockSleep(uint32_t milliseconds) {
    HeadlessRecord("Sleep", milliseconds);
    HeadlessAdvance(uint64_t{milliseconds} * MicrosPerMilli);
}
