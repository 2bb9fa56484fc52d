#include "platform/threads.h"
#include "platform/web/web_scheduler.h"

#include <emscripten.h>

struct PlatformEvent {
    bool used;
    bool signalled;
};

struct PlatformThread {
    bool used;
    bool resumed;
    bool ended;
    int32_t priority;
    ThreadProcedure procedure;
    void* parameter;
};

namespace {

// The streamer's one event and its feeder thread; the page has one fiber to run a thread on.
constexpr uint32_t MaxEvents = 4;
// A failed wait, as the platform reports it.
constexpr PlatformResult WaitFailed = -1;

PlatformEvent events[MaxEvents];
PlatformThread thread;

void RunThread(void* data) {
    auto* t = static_cast<PlatformThread*>(data);
    t->procedure(t->parameter);
    t->ended = true;
}

bool Signalled(const void* event) { return static_cast<const PlatformEvent*>(event)->signalled; }

bool Ended(const void* t) { return static_cast<const PlatformThread*>(t)->ended; }

// The fiber gives the page back its thread while it waits; the main thread runs the fiber while
// it waits itself.
bool WaitForSignal(PlatformEvent* event, uint32_t milliseconds) {
    if (!WebOnFiber()) return WebWait(milliseconds, Signalled, event);
    const double deadline = emscripten_get_now() + milliseconds;
    while (!event->signalled) {
        if (emscripten_get_now() >= deadline) return false;
        WebFiberYield(deadline);
    }
    return true;
}

}  // namespace

PlatformEvent* EventCreate() {
    for (PlatformEvent& event : events)
        if (!event.used) {
            event = {true, false};
            return &event;
        }
    return nullptr;
}

void EventSignal(PlatformEvent* event) {
    event->signalled = true;
    WebFiberWake();
}

PlatformResult EventWait(PlatformEvent* event, uint32_t milliseconds) {
    if (event == nullptr) return WaitFailed;
    if (!WaitForSignal(event, milliseconds)) return WaitTimedOut;
    event->signalled = false;  // auto-reset: one wait takes one signal
    return PlatformOk;
}

void EventClose(PlatformEvent* event) { *event = {}; }

PlatformThread* ThreadCreateSuspended(ThreadProcedure procedure, void* parameter, uint32_t* identifier) {
    if (thread.used) return nullptr;
    thread = {true, false, false, 0, procedure, parameter};
    if (identifier != nullptr) *identifier = 1;
    return &thread;
}

// The page runs everything at one priority; it is kept for what asks.
PlatformResult ThreadSetPriority(PlatformThread* t, int32_t priority) {
    t->priority = priority;
    return PlatformOk;
}

void ThreadResume(PlatformThread* t) {
    if (t->resumed) return;
    t->resumed = true;
    WebFiberStart(RunThread, t);
}

PlatformResult ThreadWait(PlatformThread* t, uint32_t milliseconds) {
    return WebWait(milliseconds, Ended, t) ? PlatformOk : WaitTimedOut;
}

void ThreadClose(PlatformThread* t) { *t = {}; }
