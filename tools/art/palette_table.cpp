#include "tools/art/palette_table.h"

#include <charconv>
#include <sstream>
#include <vector>

namespace {

// Parses a whole token as an unsigned number, decimal or with a 0x prefix.
bool ParseNumber(const std::string& token, unsigned& value) {
    const bool hex = token.size() > 2 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X');
    const char* first = token.data() + (hex ? 2 : 0);
    const char* last = token.data() + token.size();
    const auto [end, status] = std::from_chars(first, last, value, hex ? 16 : 10);
    return status == std::errc() && end == last;
}

std::vector<std::string> Tokens(const std::string& text) {
    std::istringstream in(text.substr(0, text.find(';')));
    std::vector<std::string> tokens;
    for (std::string token; in >> token;) tokens.push_back(token);
    return tokens;
}

const PaletteRole* RoleOf(unsigned index) {
    for (const PaletteRole& role : PaletteRoles)
        if (role.index == index) return &role;
    return nullptr;
}

std::string Triple(unsigned red, unsigned green, unsigned blue) {
    return std::to_string(red) + " " + std::to_string(green) + " " + std::to_string(blue);
}

// Parses one line into `palette`; `given` holds the line that gave each entry so far, or 0.
bool ParseEntry(const SourceText& source, const SourceLine& line, PaletteTable& palette,
                std::array<int, PaletteEntries>& given, std::string& error) {
    const auto fail = [&](const std::string& message) {
        error = SourceError(source, line.number, message);
        return false;
    };
    const std::vector<std::string> tokens = Tokens(line.text);
    if (tokens.size() != 4) return fail("expected \"INDEX RED GREEN BLUE\"");
    unsigned values[4];
    for (size_t i = 0; i < 4; ++i)
        if (!ParseNumber(tokens[i], values[i])) return fail("'" + tokens[i] + "' is not a number");
    const unsigned index = values[0];
    if (index >= PaletteEntries) return fail("index " + std::to_string(index) + " is outside 0-255");
    for (size_t i = 1; i < 4; ++i)
        if (values[i] > PaletteComponentMax) return fail("component " + std::to_string(values[i]) + " is outside 0-63");
    if (given[index] != 0)
        return fail("entry " + std::to_string(index) + " already given on line " + std::to_string(given[index]));
    const PaletteRole* role = RoleOf(index);
    if (role != nullptr && (values[1] != role->red || values[2] != role->green || values[3] != role->blue))
        return fail("entry " + std::to_string(index) + " (" + role->role + ") must be " +
                    Triple(role->red, role->green, role->blue));
    given[index] = line.number;
    palette[index] = {static_cast<uint8_t>(values[1]), static_cast<uint8_t>(values[2]),
                      static_cast<uint8_t>(values[3])};
    return true;
}

}  // namespace

bool ParsePalette(const SourceText& source, PaletteTable& palette, std::string& error) {
    palette = {};
    std::array<int, PaletteEntries> given{};
    for (const SourceLine& line : source.lines)
        if (!ParseEntry(source, line, palette, given, error)) return false;
    for (const PaletteRole& role : PaletteRoles)
        if (given[role.index] == 0) {
            error = SourceError(source, source.lastLine,
                                "entry " + std::to_string(role.index) + " (" + role.role + ") missing: it must be " +
                                    Triple(role.red, role.green, role.blue));
            return false;
        }
    return true;
}
