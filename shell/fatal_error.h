#pragma once
// The end of the show on a failure of the display: a message box owned by the main window, then
// the end of the process with FailureExitCode, so that whoever started the show learns that it
// failed. Nothing is released first; the end of the process takes it all.

#include <cstdint>

inline constexpr char ShowCaption[] = "Morvex!";
// The exit code of a show that failed; every normal end gives 0.
inline constexpr uint32_t FailureExitCode = 1;

[[noreturn]] void FatalError(const char* text);
