#pragma once
// The show's one thread beside the main one, run cooperatively on the page's single thread: it is
// a fiber that runs whenever the main thread waits (for a frame, a sleep, a message, the thread's
// end) and gives the page back its thread when it waits for an event itself.

#include <cstdint>

// What the main thread waits for, beside its time-out; null for the time-out alone.
using WebWaitDone = bool (*)(const void* context);

// Runs the fiber while it is ready, and sleeps in the page, until `done` holds or the time-out
// has passed. True when `done` held.
bool WebWait(uint32_t milliseconds, WebWaitDone done, const void* context);
// Runs the fiber while it is ready and waits for the browser's next animation frame.
void WebWaitFrame();

// Starts `entry(parameter)` on the fiber, which runs at the main thread's next wait.
void WebFiberStart(void (*entry)(void*), void* parameter);
bool WebOnFiber();
// On the fiber: gives the thread back until the main thread's next wait after `deadline` (in the
// clock's milliseconds) or after WebFiberWake.
void WebFiberYield(double deadline);
// Makes the fiber ready to run at the main thread's next wait.
void WebFiberWake();
