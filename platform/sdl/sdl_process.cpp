#include "platform/emulated/emulated_threads.h"
#include "platform/process.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

// SDL is shut down only when no thread of ours may still call into it (a fatal failure ends the
// show while the feeder thread runs); the end of the process releases the rest.
void ProcessExit(uint32_t code) {
    std::fflush(nullptr);
    if (EmulatedLiveThreads() == 0) SDL_Quit();
    std::_Exit(static_cast<int>(code));
}
