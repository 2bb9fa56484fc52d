#include "tools/art/source_text.h"

#include "tools/common/input_file.h"

#include <sstream>

namespace {

// Far more than any picture or page source.
constexpr uint64_t MaxSourceBytes = 4u << 20;

bool IsCommentOrBlank(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    return first == std::string::npos || text[first] == ';';
}

}  // namespace

SourceText SplitSource(const std::string& name, const std::string& text) {
    SourceText source{name, {}, 0};
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        ++source.lastLine;
        const size_t end = line.find_last_not_of(" \t\r");
        line.resize(end == std::string::npos ? 0 : end + 1);
        if (!IsCommentOrBlank(line)) source.lines.push_back({source.lastLine, line});
    }
    return source;
}

bool ReadSource(const std::string& path, SourceText& source, std::string& error) {
    std::string text;
    if (!ReadInputFile(path, MaxSourceBytes, text, error)) return false;
    source = SplitSource(InputName(path), text);
    return true;
}

std::string SourceError(const SourceText& source, int line, const std::string& message) {
    return source.name + ":" + std::to_string(line) + ": " + message;
}
