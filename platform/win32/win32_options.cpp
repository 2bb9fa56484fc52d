#include "platform/win32/win32_options.h"

#include "platform/command_line.h"
#include "platform/show_options.h"
#include "platform/win32/win32_windowed.h"

#include <windows.h>

#include <cstdint>

namespace {

constexpr int GoOn = -1;
// The longest command line Windows passes.
constexpr uint32_t CommandLineMax = 32768;
constexpr char Caption[] = "Morvex!";

// One argument at a time; the refused one stays here to be named.
char argument[CommandLineMax];
// The answer, whole, as a message box takes it.
char answer[CommandLineMax + sizeof ShowRefusalBefore + sizeof ShowRefusalAfter];

uint32_t Append(uint32_t length, const char* text) {
    while (*text != '\0' && length + 1 < sizeof answer) answer[length++] = *text++;
    answer[length] = '\0';
    return length;
}

bool Usable(HANDLE handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }

// Where the answer goes: the standard output or error the program was given (a console, a file or
// a pipe); else the console of the program that started it; else a message box. A window program
// has no console of its own, and one made for it would vanish with the answer.
int Say(uint32_t length, bool error) {
    HANDLE out = GetStdHandle(error ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    if (!Usable(out) && AttachConsole(ATTACH_PARENT_PROCESS))
        out = CreateFileA("CONOUT$", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    const int code = error ? ShowExitRefused : ShowExitOk;
    if (!Usable(out)) {
        MessageBoxA(nullptr, answer, Caption, MB_OK | (error ? MB_ICONERROR : MB_ICONINFORMATION));
        return code;
    }
    DWORD written = 0;
    return WriteFile(out, answer, length, &written, nullptr) && written == length ? code : ShowExitRefused;
}

}  // namespace

int Win32ReadOptions() {
    ShowOptions options;
    const char* rest = CommandLineSkipProgram(GetCommandLineA());
    while ((rest = CommandLineNextArgument(rest, argument, sizeof argument)) != nullptr &&
           ShowOptionTake(options, argument)) {
    }
    switch (options.request) {
        case ShowRequest::Help:
            return Say(Append(0, ShowHelpText), false);
        case ShowRequest::Version:
            return Say(Append(Append(Append(0, ShowVersionName), MORVEX_VERSION), "\n"), false);
        case ShowRequest::Refused:
            return Say(Append(Append(Append(0, ShowRefusalBefore), options.refused), ShowRefusalAfter), true);
        case ShowRequest::Show:
            break;
    }
    win32Windowed = options.windowed;
    return GoOn;
}
