#pragma once
// An output file that appears only when it is complete: written under a temporary name beside
// its destination and renamed over it by Commit. "-" stands for standard output.

#include <cstdint>
#include <cstdio>
#include <string>

struct OutputFile {
    std::string path;
    std::string temporary;
    FILE* stream = nullptr;
};

// Opens `path` for writing; on failure returns false and sets `error`.
bool OutputOpen(OutputFile& file, const std::string& path, std::string& error);
bool OutputWrite(OutputFile& file, const void* bytes, size_t count);
// Closes and renames into place; on failure removes the temporary file and sets `error`.
bool OutputCommit(OutputFile& file, std::string& error);
// Closes and removes what was written so far.
void OutputDiscard(OutputFile& file);
