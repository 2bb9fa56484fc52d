#include "tools/art/logo_art.h"

#include <algorithm>

namespace {

constexpr char BackgroundChar = '.';
constexpr std::string_view IndexDigits = "0123456789abcdef";

bool IsLogoIndex(uint8_t v) { return std::find(LogoIndices.begin(), LogoIndices.end(), v) != LogoIndices.end(); }

// Reads one pixel character; false for a character that names no allowed index.
bool ReadPixel(SourceReader& reader, const SourceLine& line, uint32_t f, char c, uint8_t& v) {
    const std::string where = "frame " + std::to_string(f) + ": ";
    if (c == BackgroundChar) {
        v = BackgroundIndex;
        return true;
    }
    const size_t digit = IndexDigits.find(c);
    if (digit == 0 || digit == std::string_view::npos)
        return reader.Fail(line.number, where + "'" + std::string(1, c) +
                                            "' names no colour ('.' for 0, a hex digit 1-9 or a-f for that index)");
    v = static_cast<uint8_t>(digit);
    if (!IsLogoIndex(v)) return reader.Fail(line.number, where + "index " + std::to_string(v) + " is no logo colour");
    return true;
}

bool ReadFrame(SourceReader& reader, uint32_t f, LogoFrame& frame) {
    const std::string header = "frame " + std::to_string(f);
    if (reader.AtEnd()) return reader.Fail(reader.source.lastLine, header + " missing");
    const SourceLine& first = reader.Take();
    if (first.text != header) return reader.Fail(first.number, "expected \"" + header + "\"");
    for (uint32_t y = 0; y < LogoSize; ++y) {
        if (reader.AtEnd())
            return reader.Fail(reader.source.lastLine, header + " has " + std::to_string(y) + " rows; a frame has 16");
        const SourceLine& line = reader.Take();
        if (line.text.size() != LogoSize)
            return reader.Fail(line.number,
                               header + ": a row has 16 pixels, this one " + std::to_string(line.text.size()));
        for (uint32_t x = 0; x < LogoSize; ++x)
            if (!ReadPixel(reader, line, f, line.text[x], frame[y * LogoSize + x])) return false;
    }
    for (const uint8_t v : LogoIndices)
        if (std::find(frame.begin(), frame.end(), v) == frame.end())
            return reader.Fail(first.number, header + " does not use logo colour " + std::to_string(v));
    return true;
}

}  // namespace

bool ParseLogo(const SourceText& source, LogoFrames& frames, std::string& error) {
    SourceReader reader{source, error};
    for (uint32_t f = 0; f < LogoFrameCount; ++f)
        if (!ReadFrame(reader, f, frames[f])) return false;
    if (!reader.AtEnd()) return reader.Fail(reader.Peek().number, "text after the last frame");
    return true;
}
