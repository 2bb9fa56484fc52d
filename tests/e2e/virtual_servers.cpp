#include "tests/e2e/virtual_servers.h"

#include "tests/fixtures/run_tool.h"

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace {

constexpr auto StartLimit = std::chrono::seconds(15);
constexpr auto StopLimit = std::chrono::seconds(5);

// Reads the display number that the X server writes to `fd` once it accepts clients.
std::string ReadDisplayNumber(int fd) {
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + StartLimit;
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd ready{fd, POLLIN, 0};
        if (poll(&ready, 1, 100) <= 0) continue;
        char c;
        if (read(fd, &c, 1) != 1) break;
        if (c == '\n') return number.empty() ? "" : ":" + number;
        number += c;
    }
    return "";
}

bool Accepts(const std::filesystem::path& socketPath) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    const bool ok = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return ok;
}

}  // namespace

VirtualScreen::VirtualScreen(uint32_t width, uint32_t height, const std::filesystem::path& dir) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return;
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    ChildOptions options;
    options.stderrFile = dir / "xvfb.log";
    options.passFd = pipeFds[1];
    server_ = std::make_unique<ChildProcess>(std::vector<std::string>{"Xvfb", "-displayfd", "3", "-screen", "0", screen,
                                                                      "-br", "-nolisten", "tcp", "-noreset"},
                                             options);
    close(pipeFds[1]);
    if (server_->Started()) display_ = ReadDisplayNumber(pipeFds[0]);
    close(pipeFds[0]);
}

NullSinkServer::NullSinkServer(const std::filesystem::path& dir) : socket_(dir / "pulse.sock") {
    ChildOptions options;
    options.stderrFile = dir / "pulseaudio.log";
    options.environment = {{"HOME", dir.string()}, {"XDG_RUNTIME_DIR", dir.string()}, {"DISPLAY", std::nullopt}};
    const std::string sink =
        std::string("module-null-sink sink_name=") + Sink + " rate=44100 format=s16le channels=2 norewinds=1";
    const std::string protocol = "module-native-protocol-unix auth-anonymous=1 socket=" + socket_.string();
    server_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=false",
                                 "--disable-shm=true", "--log-target=stderr", "--load=" + sink, "--load=" + protocol},
        options);
    ready_ = server_->Started() && WaitUntil(StartLimit, [&] { return Accepts(socket_); });
}

SinkRecorder::SinkRecorder(const NullSinkServer& server, const std::filesystem::path& file) : file_(file) {
    ChildOptions options;
    options.stdoutFile = file;
    options.stderrFile = file.string() + ".log";
    recorder_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"parec", "--server=" + server.Address(),
                                 std::string("--device=") + NullSinkServer::Sink + ".monitor", "--format=s16le",
                                 "--rate=44100", "--channels=2", "--raw", "--latency-msec=20"},
        options);
}

std::string SinkRecorder::Finish() {
    recorder_->Stop(SIGINT, StopLimit);
    return ReadWholeFile(file_);
}
