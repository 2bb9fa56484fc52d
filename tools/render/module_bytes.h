#pragma once
// A module held in memory, from a file or from a web page: untrusted bytes, checked before use.

#include <cstdint>
#include <string>
#include <vector>

// Modules larger than this are refused before they are read: no module comes near it.
inline constexpr uint64_t ModuleFileMaxBytes = 16u << 20;

// Checks the module in `bytes` and follows it with one zero byte, the byte the mixer may read past
// the last sample; the module is then bytes.size() - 1 bytes long. On failure returns false with
// `error` naming the module `name` and the problem.
bool ModuleBytesTake(std::vector<uint8_t>& bytes, const std::string& name, std::string& error);
// Starts the module that ModuleBytesTake checked from its beginning, as the show starts its own
// (init, load, start) without a sound device. `bytes` stays in place while it plays.
void ModuleBytesStart(const std::vector<uint8_t>& bytes);
