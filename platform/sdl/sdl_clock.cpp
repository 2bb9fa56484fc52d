#include "platform/clock.h"

#include <chrono>
#include <thread>

// The monotonic clock counts from the start of the system, as the tick count does.
uint32_t ClockTickCount() {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

void ClockSleep(uint32_t milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }
