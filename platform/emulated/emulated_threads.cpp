#include "platform/emulated/emulated_threads.h"

#include "platform/emulated/emulated_hooks.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

struct PlatformEvent {
    bool used;
    bool signalled;
    uint32_t waiters;
};

struct PlatformThread {
    bool used;
    bool resumed;
    bool ended;
    int32_t priority;
    ThreadProcedure procedure;
    void* parameter;
    std::thread thread;
};

namespace {

constexpr uint32_t MaxEvents = 4;
constexpr uint32_t MaxThreads = 2;
// A failed wait, as the platform reports it.
constexpr PlatformResult WaitFailed = -1;
// A reset waits this long for threads that are on their way out.
constexpr auto ResetJoinLimit = std::chrono::seconds(10);

std::mutex mutex;
std::condition_variable changed;
PlatformEvent events[MaxEvents];
PlatformThread threads[MaxThreads];
bool stuck;
// Raised by every wait for a thread: the waits on events of that moment end as timed out, as the
// time that a wait for a thread lets pass would end them.
uint64_t expiry;

using Lock = std::unique_lock<std::mutex>;

// A thread can set only its own priority: it does so as it starts, from what it was asked.
void RunThread(PlatformThread* thread) {
    int32_t priority;
    {
        Lock lock(mutex);
        changed.wait(lock, [&] { return thread->resumed; });
        priority = thread->priority;
    }
    HostThreadStarted(priority);
    thread->procedure(thread->parameter);
    const Lock lock(mutex);
    thread->ended = true;
    changed.notify_all();
}

}  // namespace

PlatformEvent* EventCreate() {
    const Lock lock(mutex);
    for (PlatformEvent& event : events)
        if (!event.used) {
            event = {true, false, 0};
            return &event;
        }
    return nullptr;
}

void EventSignal(PlatformEvent* event) {
    const Lock lock(mutex);
    event->signalled = true;
    changed.notify_all();
}

// Auto-reset: one wait takes one signal.
PlatformResult EventWait(PlatformEvent* event, uint32_t milliseconds) {
    if (event == nullptr) return WaitFailed;
    Lock lock(mutex);
    ++event->waiters;
    changed.notify_all();
    const uint64_t started = expiry;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    PlatformResult result;
    for (;;) {
        if (stuck) {
            changed.wait(lock);
        } else if (event->signalled) {
            event->signalled = false;
            result = PlatformOk;
            break;
        } else if (expiry != started || std::chrono::steady_clock::now() >= deadline) {
            result = WaitTimedOut;
            break;
        } else {
            changed.wait_until(lock, deadline);
        }
    }
    --event->waiters;
    changed.notify_all();
    return result;
}

void EventClose(PlatformEvent* event) {
    const Lock lock(mutex);
    *event = {};
}

PlatformThread* ThreadCreateSuspended(ThreadProcedure procedure, void* parameter, uint32_t* identifier) {
    HostTrace("ThreadCreateSuspended", 0);
    const Lock lock(mutex);
    for (uint32_t k = 0; k < MaxThreads; ++k) {
        PlatformThread& thread = threads[k];
        if (thread.used) continue;
        thread.used = true;
        thread.resumed = false;
        thread.ended = false;
        thread.priority = 0;
        thread.procedure = procedure;
        thread.parameter = parameter;
        // It starts at once and waits, under the lock that is held here, to be resumed.
        thread.thread = std::thread(RunThread, &thread);
        if (identifier != nullptr) *identifier = k + 1;
        return &thread;
    }
    return nullptr;
}

PlatformResult ThreadSetPriority(PlatformThread* thread, int32_t priority) {
    HostTrace("ThreadSetPriority", priority);
    const Lock lock(mutex);
    thread->priority = priority;
    return PlatformOk;
}

void ThreadResume(PlatformThread* thread) {
    HostTrace("ThreadResume", 0);
    const Lock lock(mutex);
    thread->resumed = true;
    changed.notify_all();
}

PlatformResult ThreadWait(PlatformThread* thread, uint32_t milliseconds) {
    HostTrace("ThreadWait", milliseconds);
    Lock lock(mutex);
    if (stuck) return WaitTimedOut;
    ++expiry;
    changed.notify_all();
    const bool ended = changed.wait_for(lock, std::chrono::milliseconds(milliseconds), [&] { return thread->ended; });
    return ended ? PlatformOk : WaitTimedOut;
}

void ThreadClose(PlatformThread* thread) {
    HostTrace("ThreadClose", 0);
    if (thread->thread.joinable()) thread->thread.join();
    const Lock lock(mutex);
    thread->used = false;
}

bool EmulatedEventSettle(PlatformEvent* event, uint32_t milliseconds) {
    Lock lock(mutex);
    return changed.wait_for(lock, std::chrono::milliseconds(milliseconds),
                            [&] { return !event->signalled && event->waiters > 0; });
}

void EmulatedSetThreadsStuck(bool value) {
    const Lock lock(mutex);
    stuck = value;
    changed.notify_all();
}

uint32_t EmulatedLiveThreads() {
    const Lock lock(mutex);
    uint32_t live = 0;
    for (const PlatformThread& thread : threads) live += thread.used ? 1 : 0;
    return live;
}

void EmulatedThreadsReset() {
    for (PlatformThread& thread : threads) {
        {
            Lock lock(mutex);
            if (!thread.used) continue;
            stuck = false;
            thread.resumed = true;
            ++expiry;
            changed.notify_all();
            if (!changed.wait_for(lock, ResetJoinLimit, [&] { return thread.ended; })) {
                std::fputs("emulated threads: a thread did not end at the reset\n", stderr);
                std::abort();
            }
        }
        ThreadClose(&thread);
    }
    const Lock lock(mutex);
    stuck = false;
    for (PlatformEvent& event : events) event = {};
}
