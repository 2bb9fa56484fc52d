#include "platform/sdl/sdl_threads.h"

#include "platform/threads.h"

#include <SDL.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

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
    SDL_Thread* thread;
};

namespace {

constexpr uint32_t MaxEvents = 4;
constexpr uint32_t MaxThreads = 2;
// A failed wait, as the platform reports it.
constexpr PlatformResult WaitFailed = -1;

using Lock = std::unique_lock<std::mutex>;

std::mutex mutex;
std::condition_variable changed;
PlatformEvent events[MaxEvents];
PlatformThread threads[MaxThreads];

// A thread can set only its own priority: it does so as it starts, from what it was asked.
int RunThread(void* data) {
    auto* thread = static_cast<PlatformThread*>(data);
    int32_t priority;
    {
        Lock lock(mutex);
        changed.wait(lock, [&] { return thread->resumed; });
        priority = thread->priority;
    }
    if (priority >= ThreadPriorityTimeCritical) SDL_SetThreadPriority(SDL_THREAD_PRIORITY_TIME_CRITICAL);
    const uint32_t code = thread->procedure(thread->parameter);
    const Lock lock(mutex);
    thread->ended = true;
    changed.notify_all();
    return static_cast<int>(code);
}

}  // namespace

PlatformEvent* EventCreate() {
    const Lock lock(mutex);
    for (PlatformEvent& event : events)
        if (!event.used) {
            event = {true, false};
            return &event;
        }
    return nullptr;
}

void EventSignal(PlatformEvent* event) {
    const Lock lock(mutex);
    event->signalled = true;
    changed.notify_all();
}

PlatformResult EventWait(PlatformEvent* event, uint32_t milliseconds) {
    if (event == nullptr) return WaitFailed;
    Lock lock(mutex);
    if (!changed.wait_for(lock, std::chrono::milliseconds(milliseconds), [&] { return event->signalled; }))
        return WaitTimedOut;
    event->signalled = false;  // auto-reset: one wait takes one signal
    return PlatformOk;
}

void EventClose(PlatformEvent* event) {
    const Lock lock(mutex);
    *event = {};
}

PlatformThread* ThreadCreateSuspended(ThreadProcedure procedure, void* parameter, uint32_t* identifier) {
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
        thread.thread = SDL_CreateThread(RunThread, "morvex worker", &thread);
        if (thread.thread == nullptr) {
            thread.used = false;
            return nullptr;
        }
        if (identifier != nullptr) *identifier = k + 1;
        return &thread;
    }
    return nullptr;
}

PlatformResult ThreadSetPriority(PlatformThread* thread, int32_t priority) {
    const Lock lock(mutex);
    thread->priority = priority;
    return PlatformOk;
}

void ThreadResume(PlatformThread* thread) {
    const Lock lock(mutex);
    thread->resumed = true;
    changed.notify_all();
}

PlatformResult ThreadWait(PlatformThread* thread, uint32_t milliseconds) {
    Lock lock(mutex);
    const bool ended = changed.wait_for(lock, std::chrono::milliseconds(milliseconds), [&] { return thread->ended; });
    return ended ? PlatformOk : WaitTimedOut;
}

void ThreadClose(PlatformThread* thread) {
    SDL_WaitThread(thread->thread, nullptr);
    const Lock lock(mutex);
    thread->thread = nullptr;
    thread->used = false;
}

uint32_t SdlLiveThreads() {
    const Lock lock(mutex);
    uint32_t live = 0;
    for (const PlatformThread& thread : threads) live += thread.used ? 1 : 0;
    return live;
}
