#include "platform/emulated/emulated_hooks.h"
#include "platform/threads.h"

#include <SDL.h>

#include <cstdint>

// A thread can set only its own priority, through SDL, which knows how on each system.
void HostThreadStarted(int32_t priority) {
    if (priority >= ThreadPriorityTimeCritical) SDL_SetThreadPriority(SDL_THREAD_PRIORITY_TIME_CRITICAL);
}
