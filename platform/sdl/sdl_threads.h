#pragma once
// What the SDL backend's process end needs to know of its threads.

#include <cstdint>

// Threads created and not yet closed.
uint32_t SdlLiveThreads();
