#pragma once
// The threads-and-events service: auto-reset events and threads that start suspended, as the
// wave streamer's feeder thread needs them.

#include "platform/platform_result.h"

#include <cstdint>

struct PlatformEvent;
struct PlatformThread;

using ThreadProcedure = uint32_t (*)(void* parameter);

// The highest priority a thread of a normal process can have.
inline constexpr int32_t ThreadPriorityTimeCritical = 15;

// An auto-reset event, not signalled; null on failure.
PlatformEvent* EventCreate();
void EventSignal(PlatformEvent* event);
// PlatformOk when the event was signalled (and is reset again), WaitTimedOut, or a failure.
PlatformResult EventWait(PlatformEvent* event, uint32_t milliseconds);
void EventClose(PlatformEvent* event);

// A thread that runs `procedure(parameter)` once resumed; null on failure.
PlatformThread* ThreadCreateSuspended(ThreadProcedure procedure, void* parameter, uint32_t* identifier);
PlatformResult ThreadSetPriority(PlatformThread* thread, int32_t priority);
void ThreadResume(PlatformThread* thread);
// PlatformOk once the thread has ended, WaitTimedOut if it has not within the time.
PlatformResult ThreadWait(PlatformThread* thread, uint32_t milliseconds);
// Frees the handle of an ended thread.
void ThreadClose(PlatformThread* thread);
