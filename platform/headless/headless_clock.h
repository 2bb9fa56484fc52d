#pragma once
// The headless clock: simulated time that moves only when the program flips a frame (to the next
// vertical retrace), sleeps, or polls idle; never with the wall clock, so every run is the same.

#include <cstdint>

// Simulated microseconds since the start of the run.
uint64_t HeadlessNowMicros();
// Called on the main thread inside every advance of simulated time, before the advance returns.
void HeadlessSetTimeListener(void (*listener)(uint64_t fromMicros, uint64_t toMicros));

// Moves simulated time on by `micros`.
void HeadlessAdvance(uint64_t micros);
// Moves simulated time on to the next vertical retrace of the display, strictly after now.
void HeadlessWaitForRetrace();
// Vertical retraces since the start of the run: the frame number of the event script.
uint64_t HeadlessRefreshCount();
// Simulated time of retrace `frame`.
uint64_t HeadlessRetraceMicros(uint64_t frame);

// A flip waited for a retrace: the next idle poll of the message queue costs no time. An idle
// poll after no flip moves simulated time to the next retrace, so a loop that presents nothing
// still lets time pass.
void HeadlessMarkFlip();

// The display's refresh rate in Hz; 60 unless set.
void HeadlessSetRefreshRate(uint32_t hertz);
// The tick count at the start of the run, in ms (a test of a wrapping counter starts near 2^32).
void HeadlessSetTickBase(uint32_t milliseconds);

void HeadlessClockReset();
