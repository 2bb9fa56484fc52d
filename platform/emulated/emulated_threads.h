#pragma once
// The emulated threads and events: auto-reset events and threads that start suspended, on the
// host's threads.

#include "platform/threads.h"

#include <cstdint>

// Waits (real time, at most `milliseconds`) until a signal of `event` has been taken and a thread
// waits on it again: the thread has done all its work for the signal. False on time-out.
bool EmulatedEventSettle(PlatformEvent* event, uint32_t milliseconds);
// While set, threads waiting on events stay blocked and thread waits time out at once: a thread
// that does not end in time.
void EmulatedSetThreadsStuck(bool stuck);
// Threads created and not yet closed.
uint32_t EmulatedLiveThreads();
// Unblocks and joins every thread (which must be on its way out) and frees every event.
void EmulatedThreadsReset();
