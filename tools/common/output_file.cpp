#include "tools/common/output_file.h"

#include <unistd.h>
#include <cerrno>
#include <cstring>

bool OutputOpen(OutputFile& file, const std::string& path, std::string& error) {
    file.path = path;
    if (path == "-") {
        file.stream = stdout;
        return true;
    }
    file.temporary = path + ".partial-" + std::to_string(getpid());
    file.stream = std::fopen(file.temporary.c_str(), "wb");
    if (file.stream == nullptr) {
        error = path + ": cannot write: " + std::strerror(errno);
        return false;
    }
    return true;
}

bool OutputWrite(OutputFile& file, const void* bytes, size_t count) {
    return std::fwrite(bytes, 1, count, file.stream) == count;
}

bool OutputCommit(OutputFile& file, std::string& error) {
    if (file.path == "-") {
        if (std::fflush(stdout) == 0) return true;
        error = "standard output: write failed: " + std::string(std::strerror(errno));
        return false;
    }
    const bool closed = std::fclose(file.stream) == 0;
    file.stream = nullptr;
    if (closed && std::rename(file.temporary.c_str(), file.path.c_str()) == 0) return true;
    error = file.path + ": cannot write: " + std::strerror(errno);
    std::remove(file.temporary.c_str());
    return false;
}

void OutputDiscard(OutputFile& file) {
    if (file.path == "-" || file.stream == nullptr) return;
    std::fclose(file.stream);
    file.stream = nullptr;
    std::remove(file.temporary.c_str());
}
