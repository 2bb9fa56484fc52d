// The process service: the module handle of the executable and the end of the process.
#include "platform/process.h"

#include <windows.h>

ModuleInstance* ProcessModuleHandle() { return reinterpret_cast<ModuleInstance*>(GetModuleHandleA(nullptr)); }

void ProcessExit(uint32_t code) { ExitProcess(code); }
