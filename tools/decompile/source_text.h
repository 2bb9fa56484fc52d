#pragma once
// Statements of the module language written out: byte lists, arpeggio steps, instruments, block
// lines. What they write, the compiler reads back as the same bytes.

#include "tools/compiler/module_source.h"

#include <cstdint>
#include <string>
#include <vector>

// "HEAD v v v" on one line for a few bytes; for more, HEAD alone and the bytes on the lines after
// it, up to "end". HEAD ends with the word "bytes". Signed bytes are written from -128 to 127.
std::string BytesStatement(const std::string& head, const uint8_t* bytes, size_t count, bool asSigned);

// The steps of an arpeggio table: offsets, "restart", trailing zeros left out (one step at least).
std::string ArpeggioSteps(const uint8_t* table);

// An instrument statement from its first line to its "end".
std::string InstrumentStatement(const SourceInstrument& instrument);

// A name not yet in `taken`, `base` itself if it is free; it is added to `taken`.
std::string UniqueName(const std::string& base, std::vector<std::string>& taken);
