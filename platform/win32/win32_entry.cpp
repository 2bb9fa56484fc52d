// Where the system starts the process. The executable has no C runtime, so nothing runs before
// this; the show's own entry runs the show and ends the process.
#include "shell/entry.h"

// The system enters the process with the stack aligned to 4 bytes only.
extern "C" [[noreturn]] __attribute__((force_align_arg_pointer)) void Win32Start() { ProcessEntry(); }
