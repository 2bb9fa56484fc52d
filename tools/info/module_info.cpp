#include "tools/info/module_info.h"

#include "replayer/module_loader.h"
#include "replayer/replayer_state.h"
#include "tools/render/module_bytes.h"

#include <set>

namespace {

// Entries of the sound table that the slot keeps.
constexpr uint32_t KeptTableEntries = SlotKeptBytes - SlotSoundTable;

std::array<ShapeEntry, 5> Shape(const uint8_t* slot, uint32_t offset) {
    std::array<ShapeEntry, 5> shape{};
    for (uint32_t k = 0; k < shape.size(); ++k)
        shape[k] = {slot[offset + EntryBytes * k], slot[offset + EntryBytes * k + 1],
                    slot[offset + EntryBytes * k + 2]};
    return shape;
}

InstrumentInfo Instrument(const uint8_t* slot) {
    InstrumentInfo info{};
    info.sample = (slot[SlotFlags] & SampleInstrumentFlag) != 0;
    info.sampleNumber = slot[SlotTableDelay] & (SampleCount - 1);
    info.lengthBytes = info.sample ? SampleLengths[info.sampleNumber] : 2u * SlotWord(slot, SlotLength);
    info.repeatStart = SlotWord(slot, SlotRepeatStart);
    info.repeatBytes = 2u * SlotWord(slot, SlotRepeatLength);
    info.tableDelay = slot[SlotTableDelay];
    if (!info.sample) {
        info.soundTable.assign(slot + SlotSoundTable, slot + SlotSoundTable + KeptTableEntries);
        while (!info.soundTable.empty() && info.soundTable.back() == 0) info.soundTable.pop_back();
    }
    info.envelope = Shape(slot, SlotEnvelope);
    info.vibrato = Shape(slot, SlotVibrato);
    info.pitchBend = static_cast<int16_t>(SlotWord(slot, SlotPitchBend));
    return info;
}

void ReadTracks(const ModuleLayout& layout, ModuleInfo& info) {
    std::set<uint8_t> used;
    for (uint32_t c = 0; c < ChannelCount; ++c) {
        const ChannelState& channel = channels[c];
        TrackInfo& track = info.tracks[c];
        track.loopEntry = layout.trackLoop[c] / TrackEntryBytes;
        for (uint32_t at = 0; at + 1 < layout.trackLength[c]; at += TrackEntryBytes) {
            const uint8_t* entry = TrackData + channel.track + at;
            track.entries.push_back({entry[0], static_cast<int8_t>(entry[1])});
            used.insert(entry[0]);
        }
    }
    info.blocksUsed.assign(used.begin(), used.end());
}

}  // namespace

void ModuleInfoOf(const std::string& file, const std::vector<uint8_t>& bytes, ModuleInfo& info) {
    ModuleBytesStart(bytes);
    const auto size = static_cast<uint32_t>(bytes.size() - 1);
    ModuleLayout layout;
    ModuleCheck(bytes.data(), size, layout);
    info = {};
    info.file = file;
    info.fileBytes = size;
    info.tagOffset = layout.tag;
    ReadTracks(layout, info);
    info.blockCount = layout.blockBytes / BlockBytes;
    for (uint32_t k = 0; k < layout.instrumentCount; ++k) info.instruments.push_back(Instrument(InstrumentSlots[k]));
    info.waveformBytes = layout.waveformBytes;
    for (uint32_t s = 0; s < SampleCount; ++s) {
        info.sampleLengths[s] = SampleLengths[s];
        info.sampleOffsets[s] = SampleOffsets[s];
    }
    info.sampleDataBytes = size - layout.sampleData;
    info.song = SongMeasure();
}
