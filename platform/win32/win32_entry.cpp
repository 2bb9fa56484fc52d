// Where the system starts the process. The executable has no C runtime, so nothing runs before
// this: the entry reads the command line first, then runs the constructors of static objects
// itself, as a runtime would, then the show's own entry, which runs the show and ends the process.
#include "platform/process.h"
#include "platform/win32/win32_options.h"
#include "shell/entry.h"

#include <cstdint>

// The linker's list of those constructors: a count (or all bits set when the list is ended by a
// null instead), then the constructors, which run last first.
extern "C" void (*__CTOR_LIST__[])();

namespace {

void RunConstructors() {
    uintptr_t count = reinterpret_cast<uintptr_t>(__CTOR_LIST__[0]);
    if (count == UINTPTR_MAX) {
        count = 0;
        while (__CTOR_LIST__[count + 1] != nullptr) ++count;
    }
    for (uintptr_t i = count; i >= 1; --i) __CTOR_LIST__[i]();
}

}  // namespace

// The system enters the process with the stack aligned to 4 bytes only.
extern "C" [[noreturn]] __attribute__((force_align_arg_pointer)) void Win32Start() {
    if (const int code = Win32ReadOptions(); code >= 0) ProcessExit(static_cast<uint32_t>(code));
    RunConstructors();
    ProcessEntry();
}
