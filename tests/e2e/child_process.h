#pragma once
// Child processes of an end-to-end test: started with their own environment and output files,
// waited for with a bound, and ended by their process id.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// What to change in the test's own environment for the child: a value, or std::nullopt to unset.
using EnvironmentChanges = std::map<std::string, std::optional<std::string>>;

struct ChildOptions {
    EnvironmentChanges environment;
    std::filesystem::path stdoutFile;  // /dev/null when empty
    std::filesystem::path stderrFile;  // /dev/null when empty
    int passFd = -1;                   // a descriptor of the test's that the child gets as descriptor 3
};

// A started child; ended (terminated, then killed if it lingers) when it goes out of scope.
class ChildProcess {
public:
    ChildProcess(const std::vector<std::string>& argv, const ChildOptions& options);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t Pid() const { return pid_; }
    bool Started() const { return pid_ > 0; }
    // The exit status as waitpid gives it, once the child has ended within `limit`.
    std::optional<int> WaitExit(std::chrono::milliseconds limit);
    // Sends `signal`, then waits up to `limit` for the end; kills it if it has not ended by then.
    void Stop(int signal, std::chrono::milliseconds limit);
    // Processor time the child has used, user and system, while it runs.
    std::chrono::milliseconds CpuTime() const;

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

// Waits up to `limit` for `ready` to hold, trying it every few milliseconds.
template <typename Ready>
bool WaitUntil(std::chrono::milliseconds limit, Ready ready) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (ready()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// "exit code N" or "signal NAME", for messages.
std::string DescribeStatus(int status);
