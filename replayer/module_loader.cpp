#include "replayer/module_loader.h"

#include "paula/voice_registers.h"

#include <cstring>

namespace {

// Reads big-endian numbers forward through an image and notes whether it ran past the end.
struct Reader {
    const uint8_t* image;
    uint32_t size;
    uint32_t at;
    bool overrun;

    bool Skip(uint32_t bytes) {
        if (overrun || bytes > size - at) {
            overrun = true;
            return false;
        }
        at += bytes;
        return true;
    }
    uint32_t Number(uint32_t bytes) {
        const uint32_t from = at;
        if (!Skip(bytes)) return 0;
        uint32_t value = 0;
        for (uint32_t i = 0; i < bytes; ++i) value = (value << 8) | image[from + i];
        return value;
    }
};

uint16_t BigEndian16(const uint8_t* bytes) { return static_cast<uint16_t>((bytes[0] << 8) | bytes[1]); }

uint32_t BigEndian32(const uint8_t* bytes) {
    return (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) | bytes[3];
}

bool HasTagAt(const uint8_t* image, uint32_t size, uint32_t offset) {
    return size >= offset + sizeof ModuleTag && std::memcmp(image + offset, ModuleTag, sizeof ModuleTag) == 0;
}

void PutSlotWord(uint8_t* slot, uint32_t offset, const uint8_t* from) {
    const uint16_t value = BigEndian16(from);
    std::memcpy(slot + offset, &value, sizeof value);
}

// Record k of the file into slot k: the numbers in machine order, byte 87 not kept.
void UnpackInstrument(uint8_t* slot, const uint8_t* record) {
    PutSlotWord(slot, SlotLength, record + SlotLength);
    PutSlotWord(slot, SlotRepeatStart, record + SlotRepeatStart);
    PutSlotWord(slot, SlotRepeatLength, record + SlotRepeatLength);
    std::memcpy(slot + SlotEnvelope, record + SlotEnvelope, SlotPitchBend - SlotEnvelope);
    PutSlotWord(slot, SlotPitchBend, record + SlotPitchBend);
    std::memcpy(slot + SlotFlags, record + SlotFlags, SlotKeptBytes - SlotFlags);
}

}  // namespace

ModuleFault ModuleCheck(const uint8_t* image, uint32_t size, ModuleLayout& layout) {
    layout = {};
    if (HasTagAt(image, size, 0)) {
        layout.tag = 0;
    } else if (HasTagAt(image, size, TagOffsetAfterCode)) {
        layout.tag = TagOffsetAfterCode;
    } else {
        return ModuleFault::NoTag;
    }

    Reader in{image, size, layout.tag, false};
    in.Skip(TrackHeaderOffset);
    uint32_t trackBytes = 0;
    for (uint32_t c = 0; c < ChannelCount; ++c) {
        layout.trackLoop[c] = static_cast<uint16_t>(in.Number(2));
        layout.trackLength[c] = static_cast<uint16_t>(in.Number(2));
        trackBytes += layout.trackLength[c];
    }
    if (in.overrun) return ModuleFault::Truncated;
    if (trackBytes > TrackDataBytes) return ModuleFault::TracksTooLong;
    in.Skip(trackBytes);

    layout.blockBytes = in.Number(4);
    layout.blocks = in.at;
    if (in.overrun) return ModuleFault::Truncated;
    if (layout.blockBytes > sizeof BlockData) return ModuleFault::BlocksTooLong;
    in.Skip(layout.blockBytes);

    in.Skip(InstrumentOffsetTableBytes - 2);
    layout.instrumentCount = in.Number(2) / InstrumentRecordBytes;
    layout.instruments = in.at;
    if (in.overrun) return ModuleFault::Truncated;
    if (layout.instrumentCount > InstrumentSlotCount) return ModuleFault::TooManyInstruments;
    in.Skip(layout.instrumentCount * InstrumentRecordBytes);

    layout.waveformBytes = in.Number(4);
    layout.waveforms = in.at;
    if (in.overrun) return ModuleFault::Truncated;
    if (layout.waveformBytes > WaveformCount * WaveformBytes) return ModuleFault::WaveformsTooLong;
    in.Skip(layout.waveformBytes);

    layout.sampleTables = in.at;
    in.Skip(3 * SampleTableBytes);
    layout.sampleData = in.at;
    return in.overrun ? ModuleFault::Truncated : ModuleFault::None;
}

const char* ModuleFaultText(ModuleFault fault) {
    switch (fault) {
        case ModuleFault::None:
            return "a valid module";
        case ModuleFault::NoTag:
            return "not a module: no \".FNL\" tag at offset 0 or 3014";
        case ModuleFault::Truncated:
            return "truncated module: an area runs past the end of the file";
        case ModuleFault::TracksTooLong:
            return "the four tracks exceed the 2048 bytes of the track table";
        case ModuleFault::BlocksTooLong:
            return "the blocks exceed the 16384 bytes of the block table";
        case ModuleFault::TooManyInstruments:
            return "more than 128 instruments";
        case ModuleFault::WaveformsTooLong:
            return "the waveforms exceed the 65536 bytes of the waveform table";
    }
    return "unknown fault";
}

void ChannelReset(ChannelState& channel) {
    channel.startPending = 0;
    channel.trackPos = -2;
    channel.lineOffset = static_cast<int16_t>(BlockBytes);
    channel.instrument = InstrumentSlots[0];
    channel.flags = 0;
    channel.arpPos = 0;
    channel.arpTable = ArpeggioTables[0];
    channel.envLevel = 0;
    channel.envIndex = 0;
    channel.envHold = 0;
    channel.slideSpeed = 0;
    channel.bend = 0;
    channel.volumeCap = 63;
}

uint8_t ReplayerLoad(const uint8_t* image, uint32_t size) {
    ModuleLayout layout;
    if (ModuleCheck(image, size, layout) != ModuleFault::None) return 1;

    const uint8_t* base = image + layout.tag;
    std::memcpy(ArpeggioTables, base + ArpeggioOffset, sizeof ArpeggioTables);
    uint16_t trackStart[ChannelCount];
    uint32_t trackBytes = 0;
    for (uint32_t c = 0; c < ChannelCount; ++c) {
        trackStart[c] = static_cast<uint16_t>(trackBytes);
        trackBytes += layout.trackLength[c];
    }
    std::memcpy(TrackData, base + TracksOffset, trackBytes);
    std::memcpy(BlockData, image + layout.blocks, layout.blockBytes);
    for (uint32_t k = 0; k < layout.instrumentCount; ++k)
        UnpackInstrument(InstrumentSlots[k], image + layout.instruments + k * InstrumentRecordBytes);
    std::memcpy(Waveforms, image + layout.waveforms, layout.waveformBytes);
    const uint8_t* tables = image + layout.sampleTables;
    for (uint32_t s = 0; s < SampleCount; ++s) {
        SampleLengths[s] = BigEndian32(tables + 4 * s);
        SampleOffsets[s] = BigEndian32(tables + 2 * SampleTableBytes + 4 * s);
    }
    replayerState.sampleData = image + layout.sampleData;
    replayerState.sampleBytes = size - layout.sampleData;
    PaulaMapMemory(1, reinterpret_cast<const int8_t*>(Waveforms), sizeof Waveforms);
    PaulaMapMemory(2, reinterpret_cast<const int8_t*>(replayerState.sampleData), replayerState.sampleBytes + 1);

    for (uint32_t c = 0; c < ChannelCount; ++c) {
        ChannelState& channel = channels[c];
        channel.track = trackStart[c];
        channel.trackLength = static_cast<int16_t>(layout.trackLength[c]);
        channel.trackLoop = layout.trackLoop[c];
        ChannelReset(channel);
    }
    replayerState.speed = 6;
    replayerState.tickCounter = 0;
    return 0;
}
