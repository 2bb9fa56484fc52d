#include "replayer/sequencer.h"

#include "paula/voice_registers.h"
#include "replayer/channel_effects.h"
#include "replayer/effect_commands.h"

#include <bit>

namespace {

// A byte of the track table; an entry outside it (a loop position past the track's end walks
// there) reads as block 0 without transpose.
uint8_t TrackByte(int32_t index) {
    return index >= 0 && index < static_cast<int32_t>(TrackDataBytes) ? TrackData[index] : 0;
}

void NextTrackEntry(ChannelState& channel) {
    channel.lineOffset = 0;
    channel.trackPos = static_cast<int16_t>(channel.trackPos + TrackEntryBytes);
    if (channel.trackPos >= channel.trackLength) channel.trackPos = static_cast<int16_t>(channel.trackLoop);
    const int32_t entry = channel.track + channel.trackPos;
    channel.transpose = TrackByte(entry + 1);
    channel.block = BlockData + BlockBytes * TrackByte(entry);
}

const int8_t* SampleAt(uint64_t offset) {
    const uint64_t within = offset < replayerState.sampleBytes ? offset : replayerState.sampleBytes;
    return reinterpret_cast<const int8_t*>(replayerState.sampleData + within);
}

// Starts the voice at the sample's first byte and latches its repeating part.
void StartSample(const ChannelState& channel) {
    const uint8_t* slot = channel.instrument;
    const uint8_t sample = slot[SlotTableDelay] & (SampleCount - 1);
    const uint32_t offset = SampleOffsets[sample];
    PaulaSetStart(SampleAt(offset));
    PaulaSetLength(SampleLengths[sample] / 2);
    PaulaSetDma(1);
    PaulaSetStart(SampleAt(uint64_t{offset} + SlotWord(slot, SlotRepeatStart)));
    PaulaSetLength(SlotWord(slot, SlotRepeatLength));
}

void TakeInstrument(ChannelState& channel, uint8_t number) {
    const uint8_t* slot = InstrumentSlots[number - 1];
    channel.instrument = slot;
    channel.flags = slot[SlotFlags];
    channel.slidePeriod = 0;
    channel.tablePos = 0;
    channel.arpPos = 0;
    channel.envLevel = 0;
    channel.envIndex = 0;
    channel.envHold = 0;
    channel.pitchAcc = 0;
    channel.vibIndex = 0;
    channel.vibDirection = 0;
    channel.vibCountdown = slot[SlotVibrato + 1];
    channel.vibSustain = slot[SlotVibrato + 2];
    PaulaSetDma(0);
    if (channel.flags & SampleInstrumentFlag) {
        StartSample(channel);
    } else {
        // The channel's effects of this same tick latch the first waveform and start the voice.
        channel.tableSpeed = static_cast<uint8_t>(slot[SlotTableDelay] + 1);
        channel.tableCountdown = 1;
        channel.tablePos = 1;
        channel.startPending = 1;
    }
}

// Renews the noise waveform, the first bytes of waveform 0.
void NoiseFill() {
    uint32_t state = replayerState.noiseState;
    for (uint32_t i = 0; i < NoiseBytes; i += 4) {
        state = (std::rotl(state, 7) + 0x6ECA756Du) ^ 0x9E59A92Bu;
        Waveforms[i] = static_cast<uint8_t>(state);
        Waveforms[i + 1] = static_cast<uint8_t>(state >> 8);
        Waveforms[i + 2] = static_cast<uint8_t>(state >> 16);
        Waveforms[i + 3] = static_cast<uint8_t>(state >> 24);
    }
    replayerState.noiseState = state;
}

void ChannelNoteStep(ChannelState& channel) {
    PaulaSelectVoice(channel.voice);
    if (channel.lineOffset >= static_cast<int16_t>(BlockBytes)) NextTrackEntry(channel);
    const uint8_t* line = channel.block + channel.lineOffset;
    const uint8_t note = line[0];
    const uint8_t instrument = line[1];
    if (note != 0) {
        channel.note = note;
        channel.notePeriod = PeriodOf(static_cast<uint8_t>(note + channel.transpose));
        // Numbers past the 128 slots select no instrument: the note then changes only the pitch.
        if (instrument != 0 && instrument <= InstrumentSlotCount) TakeInstrument(channel, instrument);
    }
    if (line[2] != 0) RunCommand(channel, line[2], line[3]);
    channel.lineOffset = static_cast<int16_t>(channel.lineOffset + LineBytes);
}

}  // namespace

void ReplayerTick() {
    if (replayerState.initialised == 0 || replayerState.playing == 0) return;
    NoiseFill();
    if (replayerState.tickCounter == 0) {
        for (ChannelState& channel : channels) ChannelNoteStep(channel);
        replayerState.tickCounter = replayerState.speed;
    }
    for (ChannelState& channel : channels) ChannelEffects(channel);
    replayerState.tickCounter = static_cast<uint8_t>(replayerState.tickCounter - 1);
}
