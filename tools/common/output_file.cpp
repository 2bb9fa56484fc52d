#include "tools/common/output_file.h"

#include "tools/common/temporary_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace {

// As many symbolic links as the system itself follows in one path.
constexpr int MaxLinksFollowed = 40;
constexpr mode_t NewFileMode = 0666;  // narrowed by the umask, as any new file

std::string Reason(int error) { return std::strerror(error); }

std::string Folder(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a path names once its symbolic links are followed; false with errno set on a loop or
// an unreadable link. A dangling link names the file it would point to.
bool FollowLinks(const std::string& path, std::string& target) {
    target = path;
    for (int followed = 0; followed < MaxLinksFollowed; ++followed) {
        struct stat info {};
        if (lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return true;
        char link[4096];
        const ssize_t length = readlink(target.c_str(), link, sizeof link - 1);
        if (length < 0) return false;
        const std::string next(link, static_cast<size_t>(length));
        target = next.front() == '/' ? next : Folder(target) + "/" + next;
    }
    errno = ELOOP;
    return false;
}

bool OpenInPlace(OutputFile& file, std::string& error) {
    const int fd = open(file.target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    file.stream = fd < 0 ? nullptr : fdopen(fd, "wb");
    if (file.stream != nullptr) return true;
    error = file.path + ": cannot write: " + Reason(errno);
    if (fd >= 0) close(fd);
    return false;
}

// A temporary file beside the target, with the target's mode and owner when it exists.
bool OpenTemporary(OutputFile& file, const struct stat* existing, std::string& error) {
    const std::string stem = file.target + ".partial-" + std::to_string(getpid());
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        file.temporary = attempt == 0 ? stem : stem + "-" + std::to_string(attempt);
        fd = open(file.temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, NewFileMode);
        if (fd < 0 && (errno != EEXIST || attempt == 100)) {
            error = file.path + ": cannot write: " + Reason(errno);
            file.temporary.clear();
            return false;
        }
    }
    if (existing != nullptr) {
        // Keeping the owner needs privileges; without them the file is the user's, as a new one.
        if (fchown(fd, existing->st_uid, existing->st_gid) != 0) errno = 0;
        fchmod(fd, existing->st_mode & 07777);
    }
    if (!TemporaryFileAdd(file.temporary)) {
        close(fd);
        unlink(file.temporary.c_str());
        error = file.path + ": cannot write: too many output files at once";
        return false;
    }
    file.stream = fdopen(fd, "wb");
    return true;
}

// Renames with the cleaning signals held back, so that a signal never removes the finished file.
bool RenameIntoPlace(const OutputFile& file) {
    sigset_t held, before;
    sigemptyset(&held);
    for (const int signalNumber : {SIGINT, SIGTERM, SIGXFSZ}) sigaddset(&held, signalNumber);
    sigprocmask(SIG_BLOCK, &held, &before);
    const bool renamed = std::rename(file.temporary.c_str(), file.target.c_str()) == 0;
    const int reason = errno;
    if (renamed) TemporaryFileForget(file.temporary);
    sigprocmask(SIG_SETMASK, &before, nullptr);
    errno = reason;
    return renamed;
}

void RemoveTemporary(OutputFile& file) {
    if (file.temporary.empty()) return;
    unlink(file.temporary.c_str());
    TemporaryFileForget(file.temporary);
    file.temporary.clear();
}

}  // namespace

bool OutputOpen(OutputFile& file, const std::string& path, std::string& error) {
    file = OutputFile{};
    file.path = path;
    if (path == "-") {
        file.stream = stdout;
        return true;
    }
    if (!FollowLinks(path, file.target)) {
        error = path + ": cannot write: " + Reason(errno);
        return false;
    }
    struct stat info {};
    if (stat(file.target.c_str(), &info) != 0) return OpenTemporary(file, nullptr, error);
    if (S_ISDIR(info.st_mode)) {
        error = path + ": is a directory";
        return false;
    }
    return S_ISREG(info.st_mode) ? OpenTemporary(file, &info, error) : OpenInPlace(file, error);
}

bool OutputWrite(OutputFile& file, const void* bytes, size_t count) {
    if (file.failure != 0) return false;
    if (std::fwrite(bytes, 1, count, file.stream) == count) return true;
    file.failure = errno != 0 ? errno : EIO;
    return false;
}

std::string OutputWriteError(const OutputFile& file) {
    return (file.path == "-" ? std::string("standard output") : file.path) + ": cannot write: " + Reason(file.failure);
}

bool OutputCommit(OutputFile& file, std::string& error) {
    if (file.failure == 0 && std::fflush(file.stream) != 0) file.failure = errno;
    if (file.path == "-") {
        if (file.failure != 0) error = OutputWriteError(file);
        return file.failure == 0;
    }
    if (std::fclose(file.stream) != 0 && file.failure == 0) file.failure = errno;
    file.stream = nullptr;
    if (file.failure == 0 && !file.temporary.empty() && !RenameIntoPlace(file)) file.failure = errno;
    if (file.failure == 0) return true;
    error = OutputWriteError(file);
    RemoveTemporary(file);
    return false;
}

void OutputDiscard(OutputFile& file) {
    if (file.path == "-" || file.stream == nullptr) return;
    std::fclose(file.stream);
    file.stream = nullptr;
    RemoveTemporary(file);
}

bool StandardOutputFlushed(std::string& error) {
    if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return true;
    error = "standard output: cannot write: " + Reason(errno != 0 ? errno : EIO);
    return false;
}
