#include "tools/common/temporary_files.h"

#include <unistd.h>
#include <atomic>
#include <csignal>
#include <cstring>

namespace {

// Outputs a tool has open at once: rixbuild writes two.
constexpr int MaxTemporaryFiles = 8;
constexpr size_t MaxPathBytes = 4096;
constexpr int CleanedSignals[] = {SIGINT, SIGTERM, SIGXFSZ};

struct TemporarySlot {
    std::atomic<bool> used{false};
    char path[MaxPathBytes];
};

TemporarySlot slots[MaxTemporaryFiles];
bool handlersInstalled = false;

// Only async-signal-safe calls: unlink, signal, raise.
void RemoveAndEnd(int signalNumber) {
    for (TemporarySlot& slot : slots)
        if (slot.used.load()) unlink(slot.path);
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

void InstallHandlers() {
    handlersInstalled = true;
    for (const int signalNumber : CleanedSignals) {
        struct sigaction now {};
        sigaction(signalNumber, nullptr, &now);
        // A signal the caller chose to ignore (nohup) stays ignored.
        if (now.sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = RemoveAndEnd;
        sigemptyset(&action.sa_mask);
        for (const int other : CleanedSignals) sigaddset(&action.sa_mask, other);
        sigaction(signalNumber, &action, nullptr);
    }
}

}  // namespace

bool TemporaryFileAdd(const std::string& path) {
    if (path.size() >= MaxPathBytes) return false;
    if (!handlersInstalled) InstallHandlers();
    for (TemporarySlot& slot : slots) {
        if (slot.used.load()) continue;
        std::memcpy(slot.path, path.c_str(), path.size() + 1);
        slot.used.store(true);
        return true;
    }
    return false;
}

void TemporaryFileForget(const std::string& path) {
    for (TemporarySlot& slot : slots)
        if (slot.used.load() && path == slot.path) slot.used.store(false);
}
