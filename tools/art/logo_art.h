#pragma once
// The logo's text art: "frame 0" and "frame 1", each followed by 16 rows of 16 pixels, one
// character per colour index: '.' is index 0, a hex digit 1-9 or a-f is that index.

#include "tools/art/rix_layout.h"
#include "tools/art/source_text.h"

#include <array>
#include <string>

using LogoFrame = std::array<uint8_t, LogoSize * LogoSize>;  // colour indices, row by row
using LogoFrames = std::array<LogoFrame, LogoFrameCount>;

// Reads both frames; each must use every one of LogoIndices, 0, and nothing else. On failure
// returns false and sets `error` to "FILE:LINE: message".
bool ParseLogo(const SourceText& source, LogoFrames& frames, std::string& error);
