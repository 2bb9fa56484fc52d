#pragma once
// The credit pages' text source: "page 1" to "page 7", in order, each followed by its lines, one
// quoted line of text per line of the text grid ("" for an empty line). Only characters of
// GlyphOrder may appear, at most 20 to a line and 9 lines to a page, and each page must come to
// the byte count the pager's timing is built on (each line and its line end, before the NUL).

#include "tools/art/source_text.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

constexpr uint32_t PageColumns = 20;  // the text grid, in characters
constexpr uint32_t PageRows = 9;
constexpr std::array<uint32_t, 7> PageBytes = {149, 25, 66, 67, 66, 147, 66};

using PageText = std::vector<std::string>;  // its lines, without line ends

// On failure returns false and sets `error` to "FILE:LINE: message".
bool ParsePages(const SourceText& source, std::vector<PageText>& pages, std::string& error);

// A C++ source that includes `header` and defines `PageTable`: the pages as NUL-ended byte strings,
// each line ended by PageLineEnd, then a null entry.
std::string PagesSource(const std::vector<PageText>& pages, const std::string& sourceName, const std::string& header);
