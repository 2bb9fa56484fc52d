#pragma once
// The web build's tests run under node without GoogleTest: a check that fails prints what failed,
// and the test's exit code is the count of failures.

#include <cstdio>

inline int webFailures = 0;

inline void Check(bool condition, const char* what) {
    if (condition) return;
    std::printf("FAILED: %s\n", what);
    ++webFailures;
}

// Says how the test went; returns its exit code.
inline int WebTestEnd(const char* name) {
    std::printf("%s: %s\n", name, webFailures == 0 ? "passed" : "FAILED");
    return webFailures;
}
