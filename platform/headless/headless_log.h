#pragma once
// The headless call log: the platform calls that mark the program's order (set-up, palette,
// sleeps, releases, recoveries, message boxes), in the order they were made. Per-frame calls that
// succeed are counted by their services instead, so the log stays short.

#include <cstdint>

struct HeadlessCall {
    const char* name;  // a string literal
    int64_t value;
    uint64_t micros;  // simulated time of the call
};

// Records one call; thread-safe. Calls past the log's capacity are counted but not kept.
void HeadlessRecord(const char* name, int64_t value = 0);
uint32_t HeadlessCallCount();
// Call `index` (below HeadlessCallCount and the capacity).
HeadlessCall HeadlessCallAt(uint32_t index);
// Index of the first call named `name` at or after `from`, or HeadlessCallCount() when none is.
uint32_t HeadlessFindCall(const char* name, uint32_t from = 0);

void HeadlessLogReset();
