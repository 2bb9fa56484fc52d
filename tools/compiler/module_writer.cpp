#include "tools/compiler/module_parts.h"

#include <cstddef>

namespace {

void Put(std::vector<uint8_t>& out, uint32_t value, uint32_t bytes) {
    for (uint32_t i = bytes; i-- > 0;) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void Append(std::vector<uint8_t>& out, const uint8_t* bytes, size_t count) {
    out.insert(out.end(), bytes, bytes + count);
}

// The loader reads only the table's last entry, the instrument count times the record size; the
// others give each record's start, and the end for the slots not used.
void PutInstrumentOffsets(std::vector<uint8_t>& out, uint32_t count) {
    const uint32_t slots = InstrumentOffsetTableBytes / 2;
    for (uint32_t k = 0; k < slots; ++k) {
        const uint32_t start = (k < count && k + 1 < slots) ? k : count;
        Put(out, start * InstrumentRecordBytes, 2);
    }
}

}  // namespace

std::vector<uint8_t> WriteModule(const ModuleParts& parts) {
    std::vector<uint8_t> out;
    Append(out, ModuleTag, sizeof ModuleTag);
    Append(out, &parts.arpeggios[0][0], sizeof parts.arpeggios);
    for (uint32_t c = 0; c < ChannelCount; ++c) {
        Put(out, parts.trackLoops[c], 2);
        Put(out, static_cast<uint32_t>(parts.tracks[c].size()), 2);
    }
    for (const auto& track : parts.tracks) Append(out, track.data(), track.size());
    Put(out, static_cast<uint32_t>(parts.blocks.size()), 4);
    Append(out, parts.blocks.data(), parts.blocks.size());
    PutInstrumentOffsets(out, static_cast<uint32_t>(parts.instruments.size()));
    for (const InstrumentRecord& record : parts.instruments) Append(out, record.data(), record.size());
    Put(out, static_cast<uint32_t>(parts.waveforms.size()), 4);
    Append(out, parts.waveforms.data(), parts.waveforms.size());
    for (uint32_t length : parts.sampleLengths) Put(out, length, 4);
    out.insert(out.end(), SampleTableBytes, 0);  // a table the replayer does not read
    for (uint32_t offset : parts.sampleOffsets) Put(out, offset, 4);
    Append(out, parts.sampleData.data(), parts.sampleData.size());
    return out;
}
