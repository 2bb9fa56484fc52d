#pragma once
// Reading a file named on the command line: "-" is standard input, a directory is refused, and
// errors give the system's reason.

#include <cstdint>
#include <string>

// The name messages give a path: "standard input" for "-".
std::string InputName(const std::string& path);
// Reads the whole of `path` into `bytes`; refuses more than `maxBytes`. On failure returns false
// with `error` naming the file and the problem.
bool ReadInputFile(const std::string& path, uint64_t maxBytes, std::string& bytes, std::string& error);
