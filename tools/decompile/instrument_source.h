#pragma once
// An instrument record as the module language says it: its fields wherever they give the record's
// bytes, and `bytes` for the rest. The compiler's own instrument builder checks each choice.

#include "tools/compiler/module_names.h"

#include <optional>
#include <string>
#include <vector>

// Whether a record is a sample instrument's, and which sample slot it plays then.
bool IsSampleInstrument(const InstrumentRecord& record);
uint32_t SampleSlot(const InstrumentRecord& record);

// The bytes each waveform, up to `count`, must hold for the synthetic instruments whose tables
// name it (the compiler checks a table's waveforms against the instrument's length).
std::vector<uint32_t> WaveformBytesNeeded(const std::vector<InstrumentRecord>& records, uint32_t count);

// A step of a sound table as the record holds it: a waveform number, or a jump to a table entry.
struct RecordTableStep {
    bool jump;
    uint32_t value;
};

// The record's sound table as steps the language can write (a table ending in a jump back to its
// last waveform written without that jump, which the compiler adds), or nothing when the steps
// would not give its 48 bytes.
std::optional<std::vector<RecordTableStep>> ReadSoundTable(const InstrumentRecord& record);

// The source of `record`: `names` hold the waveforms and samples as they are declared, with their
// sizes; `waveformNames` and `sampleNames` give them by number.
SourceInstrument InstrumentSource(const InstrumentRecord& record, const std::string& name, const ModuleNames& names,
                                  const std::vector<std::string>& waveformNames,
                                  const std::vector<std::string>& sampleNames);

// The instrument's sound in short, for a comment: "32-byte cycles of saw64, a step every 4 ticks;
// rises to 240 at once, then settles at 135; vibrato".
std::string DescribeInstrument(const InstrumentRecord& record, const SourceInstrument& source,
                               const std::vector<std::string>& sampleNames, uint32_t sampleBytes);
