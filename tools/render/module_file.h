#pragma once
// Reading a module file given on the command line ("-" for standard input): untrusted bytes,
// checked before use.

#include <cstdint>
#include <string>
#include <vector>

// Files larger than this are refused before they are read: no module comes near it.
inline constexpr uint64_t ModuleFileMaxBytes = 16u << 20;

// Reads the file into `bytes` followed by one zero byte, the byte the mixer may read past the last
// sample; the module is bytes.size() - 1 bytes long. Checks the module; on any failure returns
// false with `error` naming the file and the problem.
bool ReadModuleFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error);
