#pragma once
// A Windows program receives its command line as one string and splits it into arguments itself.
// This is the rule the system's C runtime follows, written without the C library: the program's
// name runs to the first blank, or between quotes, taken as it is; then arguments are separated by
// blanks (spaces and tabs), double quotes group blanks into an argument, 2n backslashes before a
// quote give n backslashes and the quote groups, 2n + 1 give n backslashes and a literal quote, a
// pair of quotes inside a quoted part gives one literal quote, and other backslashes are literal.

#include <cstdint>

constexpr bool CommandLineBlank(char c) { return c == ' ' || c == '\t'; }

// The command line after the program's name.
constexpr const char* CommandLineSkipProgram(const char* line) {
    if (*line == '"') {
        for (++line; *line != '\0' && *line != '"'; ++line) {
        }
        return *line == '"' ? line + 1 : line;
    }
    for (; *line != '\0' && !CommandLineBlank(*line); ++line) {
    }
    return line;
}

// Reads the next argument into `out`, which takes `capacity` bytes with the closing NUL; the rest
// of a longer argument is read but dropped. Returns where the reading stopped, to be given to the
// next call, or nullptr when no argument is left.
constexpr const char* CommandLineNextArgument(const char* line, char* out, uint32_t capacity) {
    while (CommandLineBlank(*line)) ++line;
    if (*line == '\0' || capacity == 0) return nullptr;
    uint32_t length = 0;
    auto put = [&](char c) {
        if (length + 1 < capacity) out[length++] = c;
    };
    bool quoted = false;
    for (;;) {
        uint32_t backslashes = 0;
        for (; *line == '\\'; ++line) ++backslashes;
        if (*line == '"') {
            for (uint32_t k = 0; k < backslashes / 2; ++k) put('\\');
            if (backslashes % 2 == 1) {
                put('"');
            } else if (quoted && line[1] == '"') {
                put('"');
                ++line;
            } else {
                quoted = !quoted;
            }
            ++line;
            continue;
        }
        for (uint32_t k = 0; k < backslashes; ++k) put('\\');
        if (*line == '\0' || (CommandLineBlank(*line) && !quoted)) break;
        put(*line++);
    }
    out[length] = '\0';
    return line;
}
