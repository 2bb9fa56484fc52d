#pragma once
// The words of a source line and the checks of single values that every statement uses: numbers
// within their range, names, key=value options. Each check reports its fault at the parser's line.

#include "tools/compiler/module_source.h"
#include "tools/compiler/source_diagnostics.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using Tokens = std::vector<std::string>;

// The largest byte of the player code and of instrument records, which are given as the file holds
// them; the bytes of sounds are signed, -128 to 127.
inline constexpr int32_t FileByteMax = 255;

// The words of a line, its comment left out: a comment starts with a '#' at the start of a word
// (the '#' of a sharp, C#3, is part of its note).
Tokens SplitWords(const std::string& line);
// The words that begin a statement: never names, and a sign of a missing "end" inside another.
bool IsStatementWord(const std::string& word);
// A whole number with an optional sign, or nothing for any other text.
std::optional<int64_t> ToInteger(const std::string& text);

struct Parser {
    ModuleSource& source;
    SourceDiagnostics& diagnostics;
    int line = 0;

    void Error(const std::string& message) { SourceError(diagnostics, line, message); }
    // `text` as a number from min to max; otherwise an error naming `what` and the range, followed
    // by `unit`.
    std::optional<int64_t> Number(const std::string& text, int64_t min, int64_t max, const std::string& what,
                                  const std::string& unit = "");
    // Whether `text` is a valid name for a `what`; reports why not.
    bool Name(const std::string& text, const std::string& what);
    // tokens[from...] as bytes from min to max.
    std::vector<uint8_t> ByteList(const Tokens& tokens, size_t from, int32_t min, int32_t max);
};

// key=value options of a statement; every key a statement reads is checked, and unknown ones reported.
struct Options {
    Parser& parser;
    std::vector<std::pair<std::string, std::string>> pairs;
    std::vector<bool> used;

    Options(Parser& p, const Tokens& tokens, size_t from);
    const std::string* Find(const std::string& key);
    // `unit` follows the range in a message: " bytes" where a length could be taken for words.
    uint32_t Get(const std::string& key, uint32_t min, uint32_t max, std::optional<uint32_t> fallback,
                 const std::string& unit = "");
    // A comma-separated list of numbers from min to max; nothing when the key is missing.
    std::optional<std::vector<uint32_t>> List(const std::string& key, uint32_t min, uint32_t max);
    void ReportUnknown();
};
