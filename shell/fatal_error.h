#pragma once
// The end of the show on a failure of the display: a message box owned by the main window, then
// the end of the process with exit code 0. Nothing is released first; the end of the process
// takes it all.

inline constexpr char ShowCaption[] = "Morvex!";

[[noreturn]] void FatalError(const char* text);
