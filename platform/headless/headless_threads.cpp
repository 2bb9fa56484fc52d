#include "platform/headless/headless_threads.h"

#include "platform/emulated/emulated_hooks.h"
#include "platform/emulated/emulated_threads.h"

// Simulated threads have no priority to set.
void HostThreadStarted(int32_t) {}

bool HeadlessEventSettle(PlatformEvent* event, uint32_t milliseconds) {
    return EmulatedEventSettle(event, milliseconds);
}
void HeadlessSetThreadsStuck(bool stuck) { EmulatedSetThreadsStuck(stuck); }
uint32_t HeadlessLiveThreads() { return EmulatedLiveThreads(); }
void HeadlessThreadsReset() { EmulatedThreadsReset(); }
