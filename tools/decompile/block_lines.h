#pragma once
// A line of a block in the language's words: notes by name, instruments by name, commands as
// words wherever these give the line's bytes; numbers for the rest, with a comment saying what
// they do.

#include "replayer/module_format.h"

#include <cstdint>
#include <string>
#include <vector>

struct LineNames {
    const std::vector<std::string>& instruments;  // instrument n is instruments[n - 1]
    const std::vector<std::string>& arpeggios;    // by table number, as far as declared
    size_t instrumentWidth;                       // the column the command starts after
};

// The text of the line `bytes` (note, instrument, command, value), ending in a newline.
// `noteAsNumber`: the note is written as its number, which the compiler does not check.
std::string BlockLine(const uint8_t (&bytes)[LineBytes], bool noteAsNumber, const LineNames& names);
