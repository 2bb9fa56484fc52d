#include "tools/play/terminal.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace {

termios saved;
volatile sig_atomic_t taken = 0;
constexpr int QuitSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
// Shows the cursor again and ends the line the status was on.
constexpr char ShowCursor[] = "\033[?25h\n";
constexpr char HideCursor[] = "\033[?25l";

void Put(const char* text, size_t bytes) {
    while (bytes > 0) {
        const ssize_t done = write(STDOUT_FILENO, text, bytes);
        if (done <= 0) return;
        text += done;
        bytes -= static_cast<size_t>(done);
    }
}

// Only async-signal-safe calls: put the terminal back, then die of the signal as asked.
void OnQuitSignal(int signal) {
    TerminalRestore();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

}  // namespace

bool TerminalTakeKeys() {
    if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &saved) != 0) return false;
    termios raw = saved;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    for (const int signal : QuitSignals) std::signal(signal, OnQuitSignal);
    if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) return false;
    taken = 1;
    Put(HideCursor, sizeof HideCursor - 1);
    return true;
}

void TerminalRestore() {
    if (taken == 0) return;
    taken = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    Put(ShowCursor, sizeof ShowCursor - 1);
}

std::string TerminalReadKeys(int32_t milliseconds) {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (poll(&input, 1, milliseconds) <= 0 || (input.revents & POLLIN) == 0) return {};
    char bytes[32];
    const ssize_t got = read(STDIN_FILENO, bytes, sizeof bytes);
    return got > 0 ? std::string(bytes, static_cast<size_t>(got)) : std::string();
}

void TerminalShowLine(const std::string& text) {
    const std::string line = "\r" + text + "\033[K";
    Put(line.data(), line.size());
}
