#include "platform/sdl/sdl_options.h"

#include "platform/sdl/sdl_video.h"
#include "platform/show_options.h"

#include <cstdio>

namespace {

constexpr int GoOn = -1;

// Prints on standard output; the exit code, which tells whether it could be written.
int Answer(const char* first, const char* second = "", const char* third = "") {
    std::fputs(first, stdout);
    std::fputs(second, stdout);
    std::fputs(third, stdout);
    return std::fflush(stdout) == 0 ? ShowExitOk : ShowExitRefused;
}

}  // namespace

int SdlReadOptions(int argc, char** argv) {
    ShowOptions options;
    for (int i = 1; i < argc && ShowOptionTake(options, argv[i]); ++i) {
    }
    switch (options.request) {
        case ShowRequest::Help:
            return Answer(ShowHelpText);
        case ShowRequest::Version:
            return Answer(ShowVersionName, MORVEX_VERSION, "\n");
        case ShowRequest::Refused:
            std::fprintf(stderr, "%s%s%s", ShowRefusalBefore, options.refused, ShowRefusalAfter);
            return ShowExitRefused;
        case ShowRequest::Show:
            break;
    }
    sdlWindowed = options.windowed;
    return GoOn;
}
