#include "tools/compiler/module_parts.h"

#include <cstddef>

namespace {

void Put(std::vector<uint8_t>& out, uint32_t value, uint32_t bytes) {
    for (uint32_t i = bytes; i-- > 0;) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void Append(std::vector<uint8_t>& out, const uint8_t* bytes, size_t count) {
    out.insert(out.end(), bytes, bytes + count);
}

}  // namespace

void StandardInstrumentOffsets(uint32_t count, uint16_t (&offsets)[InstrumentOffsetCount]) {
    for (uint32_t k = 0; k < InstrumentOffsetCount; ++k) {
        const uint32_t start = (k < count && k + 1 < InstrumentOffsetCount) ? k : count;
        offsets[k] = static_cast<uint16_t>(start * InstrumentRecordBytes);
    }
}

std::vector<uint8_t> WriteModule(const ModuleParts& parts) {
    std::vector<uint8_t> out(parts.code);
    Append(out, ModuleTag, sizeof ModuleTag);
    Append(out, &parts.arpeggios[0][0], sizeof parts.arpeggios);
    for (uint32_t c = 0; c < ChannelCount; ++c) {
        Put(out, parts.trackLoops[c], 2);
        Put(out, static_cast<uint32_t>(parts.tracks[c].size()), 2);
    }
    for (const auto& track : parts.tracks) Append(out, track.data(), track.size());
    Put(out, static_cast<uint32_t>(parts.blocks.size()), 4);
    Append(out, parts.blocks.data(), parts.blocks.size());
    for (uint16_t offset : parts.instrumentOffsets) Put(out, offset, 2);
    for (const InstrumentRecord& record : parts.instruments) Append(out, record.data(), record.size());
    Put(out, static_cast<uint32_t>(parts.waveforms.size()), 4);
    Append(out, parts.waveforms.data(), parts.waveforms.size());
    for (uint32_t length : parts.sampleLengths) Put(out, length, 4);
    Append(out, parts.spareSampleTable, sizeof parts.spareSampleTable);
    for (uint32_t offset : parts.sampleOffsets) Put(out, offset, 4);
    Append(out, parts.sampleData.data(), parts.sampleData.size());
    return out;
}
