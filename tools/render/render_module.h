#pragma once
// The module a render tool plays: the show's own, or one read from a file, started as the show
// starts it (init, load, start) without a sound device.

#include <cstdint>
#include <string>
#include <vector>

// `bytes` keeps a file's module in place while it plays. On failure returns false with `error`
// naming the file and the problem.
bool StartModule(bool embedded, const std::string& path, std::vector<uint8_t>& bytes, std::string& error);
// Starts again from the beginning the module StartModule read into `bytes`: standard input
// cannot be read twice.
void RestartModule(bool embedded, std::vector<uint8_t>& bytes);
