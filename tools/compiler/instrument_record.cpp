#include "tools/compiler/module_names.h"

#include <algorithm>
#include <array>

namespace {

// Table bytes the replayer keeps: the 48th byte of the file's table is not loaded.
constexpr uint32_t KeptTableBytes = SlotKeptBytes - SlotSoundTable;
// A jump's byte n leads to table position (n + 1) AND 15: entries 0 to 14 of the table.
constexpr uint32_t LastJumpTarget = 14;
constexpr uint32_t MaxJumpsFollowed = 16;

void PutWord(InstrumentRecord& record, uint32_t offset, uint32_t value) {
    record[offset] = static_cast<uint8_t>(value >> 8);
    record[offset + 1] = static_cast<uint8_t>(value);
}

// The byte offset in the table of each step: a waveform takes one byte, a jump two.
std::vector<uint32_t> StepOffsets(const std::vector<TableStep>& steps) {
    std::vector<uint32_t> offsets;
    uint32_t at = 0;
    for (const TableStep& step : steps) {
        offsets.push_back(at);
        at += step.jump ? 2 : 1;
    }
    offsets.push_back(at);
    return offsets;
}

// The instrument's length counts 16-bit words where a waveform's counts bytes: say both.
std::string ShortWaveform(const std::string& name, uint32_t bytes, const SourceInstrument& instrument) {
    return "waveform " + name + " has " + std::to_string(bytes) + " bytes, fewer than the " +
           std::to_string(2 * instrument.lengthWords) + " bytes the instrument plays (its length " +
           std::to_string(instrument.lengthWords) + " counts 16-bit words: length " + std::to_string(bytes / 2) +
           " plays " + std::to_string(bytes / 2 * 2) + " bytes)";
}

// A jump names an entry of the table (a waveform or a jump each count one); only the entries that
// start within the first 15 bytes can be reached.
std::string UnreachableJump(uint32_t target, size_t entries, const std::vector<uint32_t>& offsets) {
    const std::string jump = "jump " + std::to_string(target);
    if (target >= entries)
        return jump + " goes to entry " + std::to_string(target) + ", but the table has " + std::to_string(entries) +
               " entries (0 to " + std::to_string(entries - 1) + ")";
    uint32_t last = 0;
    while (last + 1 < entries && offsets[last + 1] <= LastJumpTarget) ++last;
    return jump + " goes to entry " + std::to_string(target) + ", but a jump reaches only entries 0 to " +
           std::to_string(last) + " here (those starting in the table's first 15 bytes; a waveform takes 1, a jump 2)";
}

// Follows the jumps from every entry as the replayer does; a chain of jumps that never reaches a
// waveform is an error.
void CheckJumpChains(const std::vector<uint8_t>& table, int line, SourceDiagnostics& diagnostics) {
    for (uint32_t start = 0; start < table.size(); ++start) {
        uint32_t at = start;
        for (uint32_t jumps = 0; table[at] == TableJump; ++jumps) {
            if (jumps == MaxJumpsFollowed) {
                SourceError(diagnostics, line, "the table's jumps go round without reaching a waveform");
                return;
            }
            at = table[at + 1];
        }
    }
}

std::vector<uint8_t> BuildTable(const SourceInstrument& instrument, const ModuleNames& names,
                                SourceDiagnostics& diagnostics) {
    std::vector<TableStep> steps = instrument.table;
    const int line = instrument.tableLine;
    // A table that does not end with a jump holds its last waveform.
    if (!steps.back().jump) steps.push_back({true, "", static_cast<uint32_t>(steps.size() - 1)});
    const std::vector<uint32_t> offsets = StepOffsets(steps);
    if (offsets.back() > KeptTableBytes) {
        SourceError(diagnostics, line,
                    "the table takes " + std::to_string(offsets.back()) + " bytes, more than 47 (a jump takes 2)");
        return {};
    }
    std::vector<uint8_t> table;
    for (const TableStep& step : steps) {
        if (!step.jump) {
            const auto number = LookUpName(names.waveforms, step.waveform, line, diagnostics);
            if (number && names.waveformBytes[*number] < 2 * instrument.lengthWords)
                SourceError(diagnostics, line, ShortWaveform(step.waveform, names.waveformBytes[*number], instrument));
            table.push_back(static_cast<uint8_t>(number.value_or(0)));
            continue;
        }
        if (step.target >= instrument.table.size() || offsets[step.target] > LastJumpTarget) {
            SourceError(diagnostics, line, UnreachableJump(step.target, instrument.table.size(), offsets));
            return {};
        }
        table.push_back(TableJump);
        table.push_back(static_cast<uint8_t>(offsets[step.target]));
    }
    CheckJumpChains(table, line, diagnostics);
    return table;
}

// Which bytes of the record the instrument's `bytes` give.
using Covered = std::array<bool, InstrumentRecordBytes>;

Covered CoveredBytes(const SourceInstrument& instrument) {
    Covered covered{};
    for (const RecordBytes& bytes : instrument.bytes)
        std::fill_n(covered.begin() + bytes.offset, bytes.values.size(), true);
    return covered;
}

// A field may be left out when `bytes` give all of its bytes.
bool Gives(const Covered& covered, uint32_t from, uint32_t count) {
    return std::all_of(covered.begin() + from, covered.begin() + from + count, [](bool given) { return given; });
}

void BuildSynth(const SourceInstrument& instrument, const ModuleNames& names, const Covered& covered,
                InstrumentRecord& record, SourceDiagnostics& diagnostics) {
    record[SlotTableDelay] = static_cast<uint8_t>(instrument.tableDelay);
    PutWord(record, SlotLength, instrument.lengthWords);
    if (instrument.lengthLine == 0 && !Gives(covered, SlotLength, 2))
        SourceError(diagnostics, instrument.line, "instrument " + instrument.name + " has no length");
    if (instrument.tableLine == 0 || instrument.table.empty()) {
        if (!Gives(covered, SlotSoundTable, InstrumentRecordBytes - SlotSoundTable))
            SourceError(diagnostics, instrument.line, "instrument " + instrument.name + " has no table");
        return;
    }
    const std::vector<uint8_t> table = BuildTable(instrument, names, diagnostics);
    std::copy(table.begin(), table.end(), record.begin() + SlotSoundTable);
}

void BuildSample(const SourceInstrument& instrument, const ModuleNames& names, const Covered& covered,
                 InstrumentRecord& record, SourceDiagnostics& diagnostics) {
    record[SlotFlags] = SampleInstrumentFlag;
    const auto sample = LookUpName(names.samples, instrument.sample, instrument.line, diagnostics);
    if (!sample) return;
    record[SlotTableDelay] = static_cast<uint8_t>(*sample);
    if (instrument.repeatLine == 0) {
        if (!Gives(covered, SlotRepeatStart, SlotEnvelope - SlotRepeatStart))
            SourceError(diagnostics, instrument.line,
                        "instrument " + instrument.name + " has no repeat (repeat START BYTES, or repeat none)");
        return;
    }
    const uint32_t bytes = names.sampleBytes[*sample];
    if (instrument.repeatStart + instrument.repeatBytes > bytes)
        SourceError(diagnostics, instrument.repeatLine,
                    "the repeat runs to byte " + std::to_string(instrument.repeatStart + instrument.repeatBytes) +
                        ", past the end of sample " + instrument.sample + " (" + std::to_string(bytes) + " bytes)");
    PutWord(record, SlotRepeatStart, instrument.repeatStart);
    PutWord(record, SlotRepeatLength, instrument.repeatBytes / 2);
}

}  // namespace

InstrumentRecord BuildInstrument(const SourceInstrument& instrument, const ModuleNames& names,
                                 SourceDiagnostics& diagnostics) {
    InstrumentRecord record{};
    if (instrument.envelopeLine == 0)
        SourceError(diagnostics, instrument.line,
                    "instrument " + instrument.name + " has no envelope, so it would never be heard");
    std::copy(instrument.envelope, instrument.envelope + EnvelopeBytes, record.begin() + SlotEnvelope);
    std::copy(instrument.vibrato, instrument.vibrato + EnvelopeBytes, record.begin() + SlotVibrato);
    PutWord(record, SlotPitchBend, static_cast<uint16_t>(instrument.pitchBend));
    const Covered covered = CoveredBytes(instrument);
    if (instrument.isSample) {
        BuildSample(instrument, names, covered, record, diagnostics);
    } else {
        BuildSynth(instrument, names, covered, record, diagnostics);
    }
    for (const RecordBytes& bytes : instrument.bytes)
        std::copy(bytes.values.begin(), bytes.values.end(), record.begin() + bytes.offset);
    return record;
}
