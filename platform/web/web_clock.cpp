#include "platform/clock.h"
#include "platform/web/web_scheduler.h"

#include <emscripten.h>

// The page's monotonic clock counts from the page's start, as the tick count does from the system's.
uint32_t ClockTickCount() { return static_cast<uint32_t>(static_cast<uint64_t>(emscripten_get_now())); }

// The feeder thread runs meanwhile, as it would beside a sleeping main thread.
void ClockSleep(uint32_t milliseconds) { WebWait(milliseconds, nullptr, nullptr); }
