#pragma once
// The servers an end-to-end test of the native show runs it under: a virtual X screen and a
// sound server whose only output is a null sink, with a recorder on that sink's monitor. Each is
// started by the test, waited for with a bound, and stopped by its process id.

#include "tests/e2e/child_process.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

class VirtualScreen {
public:
    // An X server with one screen of width x height at 24 bits.
    VirtualScreen(uint32_t width, uint32_t height, const std::filesystem::path& dir);
    // ":N" once the server is ready, empty when it did not start.
    const std::string& Display() const { return display_; }

private:
    std::unique_ptr<ChildProcess> server_;
    std::string display_;
};

class NullSinkServer {
public:
    // A sound server in `dir` playing 44100 Hz 16-bit stereo into a sink that goes nowhere.
    explicit NullSinkServer(const std::filesystem::path& dir);
    bool Ready() const { return ready_; }
    // The value of PULSE_SERVER that reaches it.
    std::string Address() const { return "unix:" + socket_.string(); }
    static constexpr const char* Sink = "show";

private:
    std::filesystem::path socket_;
    std::unique_ptr<ChildProcess> server_;
    bool ready_ = false;
};

// Records what the null sink plays, as raw 16-bit stereo frames at 44100 Hz, into a file.
class SinkRecorder {
public:
    SinkRecorder(const NullSinkServer& server, const std::filesystem::path& file);
    bool Started() const { return recorder_->Started(); }
    // Ends the recording and returns what it holds.
    std::string Finish();

private:
    std::filesystem::path file_;
    std::unique_ptr<ChildProcess> recorder_;
};
