#include "tools/common/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace {

constexpr size_t ChunkBytes = 65536;

std::string SizeText(uint64_t bytes) {
    return bytes >= (1u << 20) ? std::to_string(bytes >> 20) + " MiB" : std::to_string(bytes) + " bytes";
}

bool ReadAll(int fd, const std::string& name, uint64_t maxBytes, std::string& bytes, std::string& error) {
    bytes.clear();
    char chunk[ChunkBytes];
    for (;;) {
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            error = name + ": cannot read: " + std::strerror(errno);
            return false;
        }
        if (got == 0) return true;
        bytes.append(chunk, static_cast<size_t>(got));
        if (bytes.size() > maxBytes) {
            error = name + ": too large (over " + SizeText(maxBytes) + ")";
            return false;
        }
    }
}

}  // namespace

std::string InputName(const std::string& path) { return path == "-" ? "standard input" : path; }

bool ReadInputFile(const std::string& path, uint64_t maxBytes, std::string& bytes, std::string& error) {
    const std::string name = InputName(path);
    const int fd = path == "-" ? STDIN_FILENO : open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = name + ": cannot open: " + std::strerror(errno);
        return false;
    }
    struct stat info {};
    bool read = false;
    if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        error = name + ": is a directory, not a file";
    } else {
        read = ReadAll(fd, name, maxBytes, bytes, error);
    }
    if (fd != STDIN_FILENO) close(fd);
    return read;
}
