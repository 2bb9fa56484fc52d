#pragma once
// Headless threads and events: the emulated ones, on real threads, so the feeder thread runs as it
// does on a real system, with the hooks the simulated sound device and the tests need.

#include "platform/threads.h"

#include <cstdint>

// Waits (real time, at most `milliseconds`) until a signal of `event` has been taken and a thread
// waits on it again: the thread has done all its work for the signal. False on time-out.
bool HeadlessEventSettle(PlatformEvent* event, uint32_t milliseconds);
// While set, threads waiting on events stay blocked and thread waits time out at once: a feeder
// thread that does not end in time.
void HeadlessSetThreadsStuck(bool stuck);
// Threads created and not yet closed.
uint32_t HeadlessLiveThreads();
// Ends the run: unblocks and joins every thread (which must be on its way out) and frees all.
void HeadlessThreadsReset();
