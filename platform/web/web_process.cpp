#include "platform/process.h"
#include "platform/web/web_host.h"

#include <emscripten.h>

// The page is told first; then the instance ends, and a new one is made to start again.
void ProcessExit(uint32_t code) {
    morvex_web_exit(code);
    emscripten_force_exit(static_cast<int>(code));
    __builtin_unreachable();
}
