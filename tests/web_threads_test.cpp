// The web backend's events and threads, run under node: the thread is a fiber that runs while the
// main thread waits, and the page's sleep is a timer (web_test_page.js). No GoogleTest for the
// web build: each case prints what failed, and the exit code counts the failures.
#include "platform/clock.h"
#include "platform/threads.h"
#include "tests/support/web_check.h"

namespace {

// What the thread of a case does, and what it saw.
struct Script {
    PlatformEvent* event;
    uint32_t waitMs;
    uint32_t waits;
    PlatformResult results[4];
    bool ran;
};

uint32_t WaitTimes(void* parameter) {
    auto* script = static_cast<Script*>(parameter);
    script->ran = true;
    for (uint32_t k = 0; k < script->waits; ++k) script->results[k] = EventWait(script->event, script->waitMs);
    return 0;
}

// Runs `script` on a thread to its end (or `bound` ms) and closes it.
PlatformResult RunThread(Script& script, uint32_t bound) {
    PlatformThread* thread = ThreadCreateSuspended(WaitTimes, &script, nullptr);
    ThreadResume(thread);
    const PlatformResult ended = ThreadWait(thread, bound);
    if (ended == PlatformOk) ThreadClose(thread);
    return ended;
}

void SuspendedUntilResumed() {
    Script script{EventCreate(), 0, 0, {}, false};
    PlatformThread* thread = ThreadCreateSuspended(WaitTimes, &script, nullptr);
    ClockSleep(50);
    Check(!script.ran, "a suspended thread ran during a sleep");
    ThreadResume(thread);
    Check(ThreadWait(thread, 1000) == PlatformOk && script.ran, "a resumed thread did not run to its end");
    ThreadClose(thread);
    EventClose(script.event);
}

void WaitTimesOut() {
    Script script{EventCreate(), 100, 1, {}, false};
    const uint32_t start = ClockTickCount();
    Check(RunThread(script, 2000) == PlatformOk, "the thread did not end");
    const uint32_t took = ClockTickCount() - start;
    Check(script.results[0] == WaitTimedOut, "a wait without a signal did not time out");
    Check(took >= 100 && took < 1000, "a wait of 100 ms did not take about 100 ms");
    EventClose(script.event);
}

// Two signals before a wait make one: the event resets as a wait takes it.
void AutoReset() {
    Script script{EventCreate(), 100, 2, {}, false};
    EventSignal(script.event);
    EventSignal(script.event);
    Check(RunThread(script, 2000) == PlatformOk, "the thread did not end");
    Check(script.results[0] == PlatformOk, "a signal given before the wait was lost");
    Check(script.results[1] == WaitTimedOut, "the event did not reset when a wait took it");
    EventClose(script.event);
}

// A signal wakes the waiting thread at the main thread's next wait, long before its time-out.
void SignalWakes() {
    Script script{EventCreate(), 10000, 1, {}, false};
    PlatformThread* thread = ThreadCreateSuspended(WaitTimes, &script, nullptr);
    ThreadResume(thread);
    Check(ThreadWait(thread, 100) == WaitTimedOut, "a thread waiting for its event was reported ended");
    const uint32_t start = ClockTickCount();
    EventSignal(script.event);
    Check(ThreadWait(thread, 2000) == PlatformOk, "a signal did not wake the thread");
    Check(ClockTickCount() - start < 500, "the signal woke the thread late");
    Check(script.results[0] == PlatformOk, "the wait did not report its signal");
    ThreadClose(thread);
    EventClose(script.event);
}

// The main thread waits for an event that the thread signals.
uint32_t SignalAfterSleep(void* parameter) {
    ClockSleep(50);
    EventSignal(static_cast<PlatformEvent*>(parameter));
    return 0;
}

void MainWaitsForThread() {
    PlatformEvent* event = EventCreate();
    PlatformThread* thread = ThreadCreateSuspended(SignalAfterSleep, event, nullptr);
    ThreadResume(thread);
    Check(EventWait(event, 2000) == PlatformOk, "the main thread missed the thread's signal");
    Check(ThreadWait(thread, 2000) == PlatformOk, "the thread did not end");
    ThreadClose(thread);
    EventClose(event);
}

}  // namespace

int main() {
    SuspendedUntilResumed();
    WaitTimesOut();
    AutoReset();
    SignalWakes();
    MainWaitsForThread();
    return WebTestEnd("web threads");
}
