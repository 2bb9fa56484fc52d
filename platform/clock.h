#pragma once
// The clock service: the millisecond tick count since the system started (it wraps after 2^32 ms)
// and a sleep of the calling thread.

#include <cstdint>

uint32_t ClockTickCount();
void ClockSleep(uint32_t milliseconds);
