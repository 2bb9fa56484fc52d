#pragma once
// Editing a text source line by line, to make bad sources out of a good one.

#include <sstream>
#include <string>
#include <vector>

inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

inline std::string Join(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// `text` with its line `number` (1-based) replaced by `replacement`.
inline std::string WithLine(const std::string& text, size_t number, const std::string& replacement) {
    std::vector<std::string> lines = Lines(text);
    lines.at(number - 1) = replacement;
    return Join(lines);
}

// `text` cut after its first `count` lines.
inline std::string FirstLines(const std::string& text, size_t count) {
    std::vector<std::string> lines = Lines(text);
    lines.resize(count);
    return Join(lines);
}
