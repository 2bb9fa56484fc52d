// The clock service over the system's millisecond tick count and sleep.
#include "platform/clock.h"

#include <windows.h>

uint32_t ClockTickCount() { return GetTickCount(); }

void ClockSleep(uint32_t milliseconds) { Sleep(milliseconds); }
