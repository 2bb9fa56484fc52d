#include "tools/common/output_file.h"

#include "tools/common/temporary_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace {

// As many symbolic links as the system itself follows in one path.
constexpr int MaxLinksFollowed = 40;
constexpr mode_t NewFileMode = 0666;  // narrowed by the umask, as any new file
constexpr mode_t PrivateMode = 0600;  // a copy on its way into an existing file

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

// A temporary file beside the target: the new file itself once renamed, or, for a file that
// exists, what is copied into it.
bool OpenTemporary(OutputFile& file, std::string& error) {
    const std::string stem = file.target + ".partial-" + std::to_string(getpid());
    const mode_t mode = file.existing ? PrivateMode : NewFileMode;
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        file.temporary = attempt == 0 ? stem : stem + "-" + std::to_string(attempt);
        fd = open(file.temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0 && (errno != EEXIST || attempt == 100)) {
            error = file.path + ": cannot write: " + Reason(errno);
            file.temporary.clear();
            return false;
        }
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

// Runs `step` with the cleaning signals held back, so that a signal never removes or cuts short
// the finished file.
template <typename Step>
bool WithSignalsHeld(Step step) {
    sigset_t held, before;
    sigemptyset(&held);
    for (const int signalNumber : {SIGINT, SIGTERM, SIGXFSZ}) sigaddset(&held, signalNumber);
    sigprocmask(SIG_BLOCK, &held, &before);
    const bool done = step();
    const int reason = errno;
    sigprocmask(SIG_SETMASK, &before, nullptr);
    errno = reason;
    return done;
}

// Gives the new file its name, unless something took that name meanwhile: nothing is replaced.
bool NameNewFile(const OutputFile& file) {
    if (renameat2(AT_FDCWD, file.temporary.c_str(), AT_FDCWD, file.target.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without the exclusive rename: a hard link is just as exclusive.
    if (link(file.temporary.c_str(), file.target.c_str()) != 0) return false;
    unlink(file.temporary.c_str());
    return true;
}

bool WriteAll(int fd, const char* bytes, ssize_t count) {
    while (count > 0) {
        const ssize_t written = write(fd, bytes, static_cast<size_t>(count));
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes += written;
        count -= written;
    }
    return true;
}

// Copies the finished file into the existing one, which keeps its inode, mode, owner and links:
// a tool never replaces a file it did not make.
bool CopyIntoExisting(const OutputFile& file) {
    const int from = open(file.temporary.c_str(), O_RDONLY | O_CLOEXEC);
    if (from < 0) return false;
    const int to = open(file.target.c_str(), O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC);
    bool copied = to >= 0;
    char buffer[1 << 16];
    for (ssize_t count = 0; copied && (count = read(from, buffer, sizeof buffer)) != 0;)
        copied = count > 0 ? WriteAll(to, buffer, count) : errno == EINTR;
    if (to >= 0 && close(to) != 0) copied = false;
    const int reason = errno;
    close(from);
    errno = reason;
    return copied;
}

// Whether a file took the target's name while the new one was written (another run writing the
// same output, say): it is then written into, as if it had been there from the start. A directory
// there is refused for what it is.
bool TakenMeanwhile(const OutputFile& file) {
    struct stat info {};
    if (errno != EEXIST || stat(file.target.c_str(), &info) != 0) return false;
    if (!S_ISDIR(info.st_mode)) return true;
    errno = EISDIR;
    return false;
}

// Makes the finished temporary file the target; its name is then the process's no more.
bool Place(OutputFile& file) {
    if (!file.existing && !NameNewFile(file)) {
        if (!TakenMeanwhile(file)) return false;
        file.existing = true;
    }
    if (file.existing && !CopyIntoExisting(file)) return false;
    if (file.existing) unlink(file.temporary.c_str());
    TemporaryFileForget(file.temporary);
    file.temporary.clear();
    return true;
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
    if (stat(file.target.c_str(), &info) != 0) return OpenTemporary(file, error);
    if (S_ISDIR(info.st_mode)) {
        error = path + ": is a directory";
        return false;
    }
    file.existing = S_ISREG(info.st_mode);
    return file.existing ? OpenTemporary(file, error) : OpenInPlace(file, error);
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
    if (file.failure == 0 && !file.temporary.empty() && !WithSignalsHeld([&] { return Place(file); }))
        file.failure = errno != 0 ? errno : EIO;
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

bool OutputWholeFile(const std::string& path, const void* bytes, size_t count, std::string& error) {
    OutputFile file;
    if (!OutputOpen(file, path, error)) return false;
    OutputWrite(file, bytes, count);
    return OutputCommit(file, error);
}

bool StandardOutputFlushed(std::string& error) {
    if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return true;
    error = "standard output: cannot write: " + Reason(errno != 0 ? errno : EIO);
    return false;
}
