#pragma once
// An output file written into what the user names, symbolic links followed. It is written under a
// temporary name in the target's folder, removed on SIGINT, SIGTERM and SIGXFSZ, and made the
// target only when complete (OutputCommit): a new file by a rename that replaces nothing, an
// existing file by copying into it, so that it keeps its inode, mode, owner and links (also one that
// took the name while the new file was written). A device or
// a FIFO is written in place, and "-" stands for standard output. Nothing the tool did not make is
// ever renamed over.

#include <cstdint>
#include <cstdio>
#include <string>

struct OutputFile {
    std::string path;       // as the user named it, for messages
    std::string target;     // the file written, symbolic links followed
    std::string temporary;  // empty when written in place
    bool existing = false;  // the target is a regular file that exists: the result is copied into it
    FILE* stream = nullptr;
    int failure = 0;  // errno of the first write that failed
};

// Opens `path` for writing; on failure returns false and sets `error`.
bool OutputOpen(OutputFile& file, const std::string& path, std::string& error);
// Writes `count` bytes; a failure is kept for OutputCommit and OutputWriteError.
bool OutputWrite(OutputFile& file, const void* bytes, size_t count);
// "PATH: cannot write: REASON" for the failure OutputWrite met.
std::string OutputWriteError(const OutputFile& file);
// Closes and makes the target what was written; on failure (an earlier write's included) removes the temporary
// file and sets `error` with the system's reason.
bool OutputCommit(OutputFile& file, std::string& error);
// Closes and removes what was written so far.
void OutputDiscard(OutputFile& file);
// Opens, writes `count` bytes and commits, for a result that is whole in memory; on failure sets
// `error` and leaves nothing behind.
bool OutputWholeFile(const std::string& path, const void* bytes, size_t count, std::string& error);
// Flushes standard output, which a tool's report was printed on; on failure sets `error` with the
// system's reason.
bool StandardOutputFlushed(std::string& error);
