#pragma once
// An editable text source, split into the lines that carry content: blank lines and comment
// lines (first visible character ';') are dropped, trailing whitespace and carriage returns
// are trimmed. Errors name the file and the line: "FILE:LINE: message".

#include <string>
#include <vector>

struct SourceLine {
    int number = 0;  // 1-based line number in the file
    std::string text;
};

struct SourceText {
    std::string name;
    std::vector<SourceLine> lines;
    int lastLine = 0;  // number of the file's last line, for errors about what is missing
};

SourceText SplitSource(const std::string& name, const std::string& text);
// Reads and splits the file at `path` ("-" for standard input); on failure returns false and sets
// `error`.
bool ReadSource(const std::string& path, SourceText& source, std::string& error);
std::string SourceError(const SourceText& source, int line, const std::string& message);

// Walks a source's content lines in order and records the first error.
struct SourceReader {
    const SourceText& source;
    std::string& error;
    size_t next = 0;  // index of the next line to take

    bool AtEnd() const { return next == source.lines.size(); }
    const SourceLine& Peek() const { return source.lines[next]; }
    const SourceLine& Take() { return source.lines[next++]; }
    // Sets `error` to "FILE:LINE: message"; returns false, for `return reader.Fail(...)`.
    bool Fail(int line, const std::string& message) {
        error = SourceError(source, line, message);
        return false;
    }
};
