/*
 * Formats source statements as text: byte lists, arpeggio steps, envelope entries and instrument
 * statements, plus names made unique against those already taken. Bytes print signed or unsigned
 * as the caller asks, and trailing zero bytes or entries are left out where the statement allows.
 */
#include "tools/decompile/source_text.h"

#include "replayer/module_format.h"

#include <algorithm>

namespace {

constexpr size_t BytesALine = 16;
constexpr size_t BytesOnTheFirstLine = 32;

std::string ByteWord(uint8_t byte, bool asSigned) {
    // Read as signed, 255 becomes -1.
    return std::to_string(asSigned ? static_cast<int>(static_cast<int8_t>(byte)) : static_cast<int>(byte));
}

// Up to five entries of three numbers; trailing entries of zeros left out, one at least.
std::string Entries(const uint8_t* entries) {
    // Drops trailing all-zero entries but keeps the first, so an all-zero envelope prints " 0 0 0"
    // when EntryBytes is 3.
    uint32_t count = EnvelopeBytes / EntryBytes;
    while (count > 1 && std::all_of(entries + EntryBytes * (count - 1), entries + EntryBytes * count,
                                    [](uint8_t b) { return b == 0; }))
        --count;
    std::string text;
    for (uint32_t k = 0; k < count; ++k) {
        if (k > 0) text += ",";
        for (uint32_t i = 0; i < EntryBytes; ++i) text += " " + std::to_string(entries[EntryBytes * k + i]);
    }
    return text;
}

std::string TableWords(const std::vector<TableStep>& table) {
    std::string text;
    for (const TableStep& step : table)
        text += step.jump ? " jump " + std::to_string(step.target) : " " + step.waveform;
    return text;
}

}  // namespace

std::string BytesStatement(const std::string& head, const uint8_t* bytes, size_t count, bool asSigned) {
    std::string text = head;
    // Up to 32 bytes go on the statement's line. More go 16 to an indented line and close with
    // end, so 40 bytes give lines of 16, 16 and 8.
    if (count <= BytesOnTheFirstLine) {
        for (size_t i = 0; i < count; ++i) text += " " + ByteWord(bytes[i], asSigned);
        return text + "\n";
    }
    for (size_t i = 0; i < count; ++i) text += (i % BytesALine == 0 ? "\n  " : " ") + ByteWord(bytes[i], asSigned);
    return text + "\nend\n";
}

std::string ArpeggioSteps(const uint8_t* table) {
    // Trailing zeros are dropped, keeping at least one step.
    uint32_t count = ArpeggioTableBytes;
    while (count > 1 && table[count - 1] == 0) --count;
    std::string text;
    for (uint32_t p = 0; p < count; ++p) {
        if (p > 0) text += " ";
        // At the first position the restart byte is an offset of -128.
        text += p > 0 && table[p] == ArpeggioRestart ? "restart" : ByteWord(table[p], true);
    }
    return text;
}

std::string InstrumentStatement(const SourceInstrument& instrument) {
    std::string text =
        "instrument " + instrument.name + (instrument.isSample ? " sample " + instrument.sample : " synth") + "\n";
    // Each optional line is written only when its Line field is non-zero.
    if (instrument.lengthLine != 0) text += "  length " + std::to_string(instrument.lengthWords) + "\n";
    if (!instrument.isSample && instrument.tableDelay != 0)
        text += "  delay " + std::to_string(instrument.tableDelay) + "\n";
    if (instrument.tableLine != 0) text += "  table" + TableWords(instrument.table) + "\n";
    if (instrument.repeatLine != 0)
        text += instrument.repeatBytes == 2 ? "  repeat none\n"
                                            : "  repeat " + std::to_string(instrument.repeatStart) + " " +
                                                  std::to_string(instrument.repeatBytes) + "\n";
    text += "  envelope" + Entries(instrument.envelope) + "\n";
    // The envelope is always written; vibrato only when any byte is non-zero.
    if (std::any_of(instrument.vibrato, instrument.vibrato + EnvelopeBytes, [](uint8_t b) { return b != 0; }))
        text += "  vibrato" + Entries(instrument.vibrato) + "\n";
    if (instrument.pitchBend != 0) text += "  pitchbend " + std::to_string(instrument.pitchBend) + "\n";
    for (const RecordBytes& bytes : instrument.bytes) {
        text += "  bytes " + std::to_string(bytes.offset);
        for (uint8_t byte : bytes.values) text += " " + ByteWord(byte, false);
        text += "\n";
    }
    return text + "end\n";
}

std::string UniqueName(const std::string& base, std::vector<std::string>& taken) {
    std::string name = base;
    // With "major" taken, the next one gets "major_2", then "major_3".
    for (int n = 2; std::find(taken.begin(), taken.end(), name) != taken.end(); ++n)
        name = base + "_" + std::to_string(n);
    taken.push_back(name);
    return name;
}
