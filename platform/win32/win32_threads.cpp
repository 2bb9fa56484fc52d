// Events and threads over the system's own. A thread's procedure is ours (the C calling
// convention); the system starts threads through a routine of its own convention, which calls it.
#include "platform/threads.h"

#include <windows.h>

struct PlatformThread {
    ThreadProcedure procedure;
    void* parameter;
    HANDLE handle;  // null while the slot is free
};

namespace {

// The show runs one thread of its own beside the main thread.
constexpr uint32_t MaxThreads = 2;
// What a call that reports only success or failure returns on failure.
constexpr PlatformResult CallFailed = -1;

// Slots are taken and freed on the main thread only; a started thread reads its own slot.
PlatformThread threads[MaxThreads];

HANDLE Native(PlatformEvent* event) { return reinterpret_cast<HANDLE>(event); }

// Windows gives a new thread a stack aligned to 4 bytes; our code may keep wider values on it.
__attribute__((force_align_arg_pointer)) DWORD WINAPI ThreadStart(LPVOID slot) {
    const PlatformThread* thread = static_cast<const PlatformThread*>(slot);
    return thread->procedure(thread->parameter);
}

}  // namespace

PlatformEvent* EventCreate() { return reinterpret_cast<PlatformEvent*>(CreateEventA(nullptr, FALSE, FALSE, nullptr)); }

void EventSignal(PlatformEvent* event) { SetEvent(Native(event)); }

PlatformResult EventWait(PlatformEvent* event, uint32_t milliseconds) {
    return static_cast<PlatformResult>(WaitForSingleObject(Native(event), milliseconds));
}

void EventClose(PlatformEvent* event) { CloseHandle(Native(event)); }

PlatformThread* ThreadCreateSuspended(ThreadProcedure procedure, void* parameter, uint32_t* identifier) {
    for (PlatformThread& thread : threads) {
        if (thread.handle != nullptr) continue;
        thread.procedure = procedure;
        thread.parameter = parameter;
        DWORD id = 0;
        thread.handle = CreateThread(nullptr, 0, ThreadStart, &thread, CREATE_SUSPENDED, &id);
        if (thread.handle == nullptr) return nullptr;
        if (identifier != nullptr) *identifier = id;
        return &thread;
    }
    return nullptr;
}

PlatformResult ThreadSetPriority(PlatformThread* thread, int32_t priority) {
    return SetThreadPriority(thread->handle, priority) ? PlatformOk : CallFailed;
}

void ThreadResume(PlatformThread* thread) { ResumeThread(thread->handle); }

PlatformResult ThreadWait(PlatformThread* thread, uint32_t milliseconds) {
    return static_cast<PlatformResult>(WaitForSingleObject(thread->handle, milliseconds));
}

void ThreadClose(PlatformThread* thread) {
    CloseHandle(thread->handle);
    thread->handle = nullptr;
}

static_assert(ThreadPriorityTimeCritical == THREAD_PRIORITY_TIME_CRITICAL);
static_assert(WaitTimedOut == static_cast<PlatformResult>(WAIT_TIMEOUT));
static_assert(PlatformOk == static_cast<PlatformResult>(WAIT_OBJECT_0));
