/*
 * Cuts an image that ModuleCheck has measured into ModuleParts. The bytes before the tag, the
 * arpeggio tables and the four tracks are taken at fixed offsets from the tag. Blocks, instrument
 * offsets and records, waveforms, sample tables and sample data are taken where the layout puts
 * them.
 */
#include "tools/decompile/module_reading.h"

#include <algorithm>

namespace {

// Reads `count` bytes, most significant first: 0x01 0x02 gives 258.
uint32_t BigEndian(const uint8_t* bytes, uint32_t count) {
    uint32_t value = 0;
    for (uint32_t i = 0; i < count; ++i) value = (value << 8) | bytes[i];
    return value;
}

std::vector<uint8_t> Bytes(const uint8_t* from, uint32_t count) { return {from, from + count}; }

}  // namespace

ModuleParts ReadModuleParts(const uint8_t* image, uint32_t size, const ModuleLayout& layout) {
    ModuleParts parts;
    parts.code = Bytes(image, layout.tag);
    const uint8_t* base = image + layout.tag;
    std::copy_n(base + ArpeggioOffset, sizeof parts.arpeggios, &parts.arpeggios[0][0]);
    // The four tracks lie back to back, each as long as the layout says.
    const uint8_t* track = base + TracksOffset;
    for (uint32_t c = 0; c < ChannelCount; ++c) {
        parts.trackLoops[c] = layout.trackLoop[c];
        parts.tracks[c] = Bytes(track, layout.trackLength[c]);
        track += layout.trackLength[c];
    }
    parts.blocks = Bytes(image + layout.blocks, layout.blockBytes);
    // The offset table ends right where the first instrument record begins.
    const uint8_t* offsets = image + layout.instruments - InstrumentOffsetTableBytes;
    for (uint32_t k = 0; k < InstrumentOffsetCount; ++k)
        parts.instrumentOffsets[k] = static_cast<uint16_t>(BigEndian(offsets + 2 * k, 2));
    for (uint32_t k = 0; k < layout.instrumentCount; ++k) {
        InstrumentRecord& record = parts.instruments.emplace_back();
        std::copy_n(image + layout.instruments + k * InstrumentRecordBytes, InstrumentRecordBytes, record.begin());
    }
    parts.waveforms = Bytes(image + layout.waveforms, layout.waveformBytes);
    const uint8_t* tables = image + layout.sampleTables;
    for (uint32_t s = 0; s < SampleCount; ++s) {
        parts.sampleLengths[s] = BigEndian(tables + 4 * s, 4);
        // Lengths, the spare table and offsets follow one another, each SampleTableBytes long.
        parts.sampleOffsets[s] = BigEndian(tables + 2 * SampleTableBytes + 4 * s, 4);
    }
    std::copy_n(tables + SampleTableBytes, SampleTableBytes, parts.spareSampleTable);
    // The sample data run to the end of the image.
    parts.sampleData = Bytes(image + layout.sampleData, size - layout.sampleData);
    return parts;
}
