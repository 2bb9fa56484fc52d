#include "tools/compiler/source_words.h"

#include <cctype>
#include <sstream>

namespace {

constexpr const char* StatementWords[] = {"waveform", "sample", "arpeggio", "instrument", "block",
                                          "track",    "data",   "code",     "file"};

// Longer texts are refused before they are converted: no value of the language has more digits.
constexpr size_t MaxNumberCharacters = 12;

std::string WithoutComment(const std::string& line) {
    for (size_t i = 0; i < line.size(); ++i)
        if (line[i] == '#' && (i == 0 || std::isspace(static_cast<unsigned char>(line[i - 1]))))
            return line.substr(0, i);
    return line;
}

bool IsName(const std::string& text) {
    if (text.empty() || !(std::isalpha(static_cast<unsigned char>(text[0])) || text[0] == '_')) return false;
    for (char c : text)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
    return true;
}

}  // namespace

Tokens SplitWords(const std::string& line) {
    std::istringstream in(WithoutComment(line));
    Tokens tokens;
    for (std::string token; in >> token;) tokens.push_back(token);
    return tokens;
}

bool IsStatementWord(const std::string& word) {
    for (const char* statement : StatementWords)
        if (word == statement) return true;
    return false;
}

std::optional<int64_t> ToInteger(const std::string& text) {
    if (text.empty()) return std::nullopt;
    size_t at = (text[0] == '+' || text[0] == '-') ? 1 : 0;
    if (at == text.size() || text.size() > MaxNumberCharacters) return std::nullopt;
    for (size_t i = at; i < text.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
    return std::stoll(text);
}

std::optional<int64_t> Parser::Number(const std::string& text, int64_t min, int64_t max, const std::string& what,
                                      const std::string& unit) {
    const auto value = ToInteger(text);
    if (!value || *value < min || *value > max) {
        Error(what + " must be a number from " + std::to_string(min) + " to " + std::to_string(max) + unit + ", not '" +
              text + "'");
        return std::nullopt;
    }
    return value;
}

bool Parser::Name(const std::string& text, const std::string& what) {
    if (IsStatementWord(text)) {
        Error("'" + text + "' begins a statement and cannot be a " + what + " name");
        return false;
    }
    if (IsName(text)) return true;
    Error("'" + text + "' is not a valid " + what + " name (letters, digits and _, not starting with a digit)");
    return false;
}

std::vector<uint8_t> Parser::ByteList(const Tokens& tokens, size_t from, int32_t min, int32_t max) {
    std::vector<uint8_t> bytes;
    for (size_t i = from; i < tokens.size(); ++i)
        if (const auto v = Number(tokens[i], min, max, "a byte")) bytes.push_back(static_cast<uint8_t>(*v));
    return bytes;
}

Options::Options(Parser& p, const Tokens& tokens, size_t from) : parser(p) {
    for (size_t i = from; i < tokens.size(); ++i) {
        const size_t eq = tokens[i].find('=');
        if (eq == std::string::npos || eq == 0 || eq + 1 == tokens[i].size()) {
            parser.Error("expected key=value, not '" + tokens[i] + "'");
            continue;
        }
        pairs.emplace_back(tokens[i].substr(0, eq), tokens[i].substr(eq + 1));
    }
    used.assign(pairs.size(), false);
}

const std::string* Options::Find(const std::string& key) {
    for (size_t i = 0; i < pairs.size(); ++i) {
        if (pairs[i].first == key) {
            used[i] = true;
            return &pairs[i].second;
        }
    }
    return nullptr;
}

uint32_t Options::Get(const std::string& key, uint32_t min, uint32_t max, std::optional<uint32_t> fallback,
                      const std::string& unit) {
    const std::string* text = Find(key);
    if (text == nullptr) {
        if (!fallback) parser.Error("missing " + key + "=");
        return fallback.value_or(min);
    }
    return static_cast<uint32_t>(parser.Number(*text, min, max, key, unit).value_or(min));
}

std::optional<std::vector<uint32_t>> Options::List(const std::string& key, uint32_t min, uint32_t max) {
    const std::string* text = Find(key);
    if (text == nullptr) return std::nullopt;
    std::vector<uint32_t> values;
    std::istringstream in(*text);
    for (std::string item; std::getline(in, item, ',');)
        values.push_back(static_cast<uint32_t>(parser.Number(item.empty() ? "?" : item, min, max, key).value_or(min)));
    return values;
}

void Options::ReportUnknown() {
    for (size_t i = 0; i < pairs.size(); ++i)
        if (!used[i]) parser.Error("unknown option '" + pairs[i].first + "'");
}
