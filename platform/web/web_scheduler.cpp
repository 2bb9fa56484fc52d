#include "platform/web/web_scheduler.h"

#include "platform/web/web_host.h"
#include "platform/web/web_sound.h"

#include <emscripten.h>
#include <emscripten/fiber.h>

#include <cmath>

namespace {

// The fiber's C stack: the render of a block runs on it, with its tables in static storage.
constexpr uint32_t FiberStackBytes = 64 * 1024;
// Where a context's calls are kept while it is swapped out.
constexpr uint32_t AsyncifyStackBytes = 16 * 1024;
// A hidden page has no animation frames: a flip waits this long at most, so that the message loop
// goes on and learns of the hiding.
constexpr double FrameWaitLimitMs = 250;

struct Scheduler {
    emscripten_fiber_t main;
    emscripten_fiber_t fiber;
    bool mainKnown;  // the main context has its record
    bool fiberLive;  // started and not ended
    bool fiberReady;
    bool onFiber;
    double fiberDeadline;
    void (*entry)(void*);
    void* parameter;
    alignas(16) uint8_t mainAsyncify[AsyncifyStackBytes];
    alignas(16) uint8_t fiberAsyncify[AsyncifyStackBytes];
    alignas(16) uint8_t fiberStack[FiberStackBytes];
};

Scheduler scheduler;

double Now() { return emscripten_get_now(); }

// The fiber's whole life: its procedure, then back to the main context for good.
void FiberMain(void*) {
    scheduler.entry(scheduler.parameter);
    scheduler.fiberLive = false;
    scheduler.onFiber = false;
    emscripten_fiber_swap(&scheduler.fiber, &scheduler.main);
}

bool FiberDue() { return scheduler.fiberLive && (scheduler.fiberReady || Now() >= scheduler.fiberDeadline); }

// Runs the fiber while it is due, and between its runs moves the sound buffer's cursor on to
// where the device has played, one notification at a time: the feeder thread refills each quarter
// before the cursor passes the next.
void RunFiber() {
    do {
        while (FiberDue()) {
            scheduler.fiberReady = false;
            scheduler.onFiber = true;
            emscripten_fiber_swap(&scheduler.main, &scheduler.fiber);
            scheduler.onFiber = false;
        }
    } while (WebSoundFollow());
}

// Milliseconds from now until `deadline`, or until the fiber is due if that comes first.
uint32_t SleepUntil(double deadline, double now) {
    if (scheduler.fiberLive && scheduler.fiberDeadline < deadline) deadline = scheduler.fiberDeadline;
    return deadline > now ? static_cast<uint32_t>(std::ceil(deadline - now)) : 0;
}

}  // namespace

bool WebWait(uint32_t milliseconds, WebWaitDone done, const void* context) {
    const double deadline = Now() + milliseconds;
    for (;;) {
        RunFiber();
        if (done != nullptr && done(context)) return true;
        const double now = Now();
        if (now >= deadline) return false;
        morvex_web_sleep(SleepUntil(deadline, now), 0);
    }
}

void WebWaitFrame() {
    const double deadline = Now() + FrameWaitLimitMs;
    for (;;) {
        RunFiber();
        const double now = Now();
        if (now >= deadline || morvex_web_sleep(SleepUntil(deadline, now), 1) != 0) return;
    }
}

void WebFiberStart(void (*entry)(void*), void* parameter) {
    if (scheduler.fiberLive) return;
    if (!scheduler.mainKnown)
        emscripten_fiber_init_from_current_context(&scheduler.main, scheduler.mainAsyncify, AsyncifyStackBytes);
    scheduler.mainKnown = true;
    scheduler.entry = entry;
    scheduler.parameter = parameter;
    emscripten_fiber_init(&scheduler.fiber, FiberMain, nullptr, scheduler.fiberStack, FiberStackBytes,
                          scheduler.fiberAsyncify, AsyncifyStackBytes);
    scheduler.fiberLive = true;
    scheduler.fiberReady = true;
}

bool WebOnFiber() { return scheduler.onFiber; }

void WebFiberYield(double deadline) {
    scheduler.fiberDeadline = deadline;
    emscripten_fiber_swap(&scheduler.fiber, &scheduler.main);
}

void WebFiberWake() {
    scheduler.fiberReady = true;
    morvex_web_wake();
}
