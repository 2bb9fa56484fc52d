#include "platform/emulated/emulated_hooks.h"

// The native show keeps no log of its platform calls.
void HostTrace(const char*, int64_t) {}
