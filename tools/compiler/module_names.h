#pragma once
// The names of a module source with their numbers, and the sizes that instruments are checked against.

#include "tools/compiler/module_parts.h"
#include "tools/compiler/module_source.h"
#include "tools/compiler/name_table.h"

#include <vector>

struct ModuleNames {
    NameTable waveforms{"waveform", {}, {}};
    NameTable samples{"sample", {}, {}};
    NameTable arpeggios{"arpeggio", {}, {}};
    NameTable instruments{"instrument", {}, {}};
    NameTable blocks{"block", {}, {}};
    std::vector<uint32_t> waveformBytes;  // bytes of one cycle, by waveform number
    std::vector<uint32_t> sampleBytes;    // by sample number
};

// The instrument's 88-byte record; problems are reported at the instrument's lines.
InstrumentRecord BuildInstrument(const SourceInstrument& instrument, const ModuleNames& names,
                                 SourceDiagnostics& diagnostics);
