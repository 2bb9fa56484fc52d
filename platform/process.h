#pragma once
// The process service: the program's module handle and the end of the process.

#include <cstdint>

struct ModuleInstance;

ModuleInstance* ProcessModuleHandle();
[[noreturn]] void ProcessExit(uint32_t code);
