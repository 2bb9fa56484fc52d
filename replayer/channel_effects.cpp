#include "replayer/channel_effects.h"

#include "paula/voice_registers.h"

namespace {

constexpr uint32_t TablePositions = 64;
// Jumps lead to positions 0 to 15, so a step that has followed 16 jumps is going round a loop of
// jumps that never names a waveform: it then gives up and latches nothing.
constexpr uint32_t MaxTableJumps = 16;

int16_t Wrap16(int32_t value) { return static_cast<int16_t>(value); }

void StepSoundTable(ChannelState& channel) {
    channel.tableCountdown = static_cast<uint8_t>(channel.tableCountdown - 1);
    if (channel.tableCountdown != 0) return;
    channel.tableCountdown = channel.tableSpeed;
    const uint8_t* slot = channel.instrument;
    uint8_t waveform = slot[SlotTableDelay + channel.tablePos];
    for (uint32_t jumps = 0; waveform == TableJump; ++jumps) {
        if (jumps == MaxTableJumps) return;
        channel.tablePos = static_cast<uint8_t>((slot[SlotSoundTable + channel.tablePos] + 1) & 15);
        waveform = slot[SlotTableDelay + channel.tablePos];
    }
    PaulaSetStart(reinterpret_cast<const int8_t*>(Waveforms + WaveformBytes * waveform));
    PaulaSetLength(SlotWord(slot, SlotLength));
    if (channel.startPending == 1) {
        channel.startPending = 0;
        PaulaSetDma(1);
    }
    channel.tablePos = static_cast<uint8_t>((channel.tablePos + 1) & (TablePositions - 1));
}

void StepVibrato(ChannelState& channel) {
    const uint8_t* entry = channel.instrument + SlotVibrato + channel.vibIndex;
    const uint8_t speed = entry[0];
    channel.pitchAcc = Wrap16(channel.vibDirection == 0 ? channel.pitchAcc + speed : channel.pitchAcc - speed);
    channel.vibCountdown = static_cast<uint8_t>(channel.vibCountdown - 1);
    if (channel.vibCountdown == 0) {
        channel.vibCountdown = entry[1];
        channel.vibDirection = static_cast<uint8_t>(~channel.vibDirection);
    }
    if (channel.vibSustain != 0) {
        --channel.vibSustain;
    } else if (channel.vibIndex < LastEntryIndex) {
        channel.vibIndex = static_cast<uint8_t>(channel.vibIndex + EntryBytes);
        channel.vibSustain = channel.instrument[SlotVibrato + channel.vibIndex + 2];
    }
}

void StepEnvelope(ChannelState& channel) {
    if (channel.envHold != 0) {
        --channel.envHold;
        return;
    }
    const uint8_t* entry = channel.instrument + SlotEnvelope + channel.envIndex;
    const uint8_t speed = entry[0];
    const int16_t target = entry[1];
    bool complete;
    if (target >= channel.envLevel) {
        channel.envLevel = Wrap16(channel.envLevel + speed);
        complete = channel.envLevel > target;
    } else {
        channel.envLevel = Wrap16(channel.envLevel - speed);
        complete = channel.envLevel <= target;
    }
    if (!complete) return;
    channel.envLevel = target;
    channel.envIndex = static_cast<uint16_t>(channel.envIndex + EntryBytes);
    if (channel.envIndex > LastEntryIndex) channel.envIndex = LastEntryIndex;
    channel.envHold = entry[2];
}

void StepSlide(ChannelState& channel) {
    const auto target = static_cast<int16_t>(channel.notePeriod);
    if (target >= channel.slidePeriod) {
        channel.slidePeriod = Wrap16(channel.slidePeriod + channel.slideSpeed);
        if (channel.slidePeriod > target) channel.slidePeriod = target;
    } else {
        channel.slidePeriod = Wrap16(channel.slidePeriod - channel.slideSpeed);
        if (channel.slidePeriod <= target) channel.slidePeriod = target;
    }
}

// The arpeggio's note offset for this tick.
uint8_t StepArpeggio(ChannelState& channel) {
    auto offset = static_cast<uint8_t>(channel.arpTable[channel.arpPos]);
    if (channel.arpPos != 0 && offset == ArpeggioRestart) {
        channel.arpPos = 0;
        offset = static_cast<uint8_t>(channel.arpTable[0]);
    }
    channel.arpPos = static_cast<uint16_t>((channel.arpPos + 1) & (ArpeggioTableBytes - 1));
    return offset;
}

void WritePeriod(ChannelState& channel, uint8_t arpeggio) {
    const uint16_t base = channel.slideSpeed != 0
                              ? static_cast<uint16_t>(channel.slidePeriod)
                              : PeriodOf(static_cast<uint8_t>(arpeggio + channel.note + channel.transpose));
    const auto pitchBend = static_cast<int16_t>(SlotWord(channel.instrument, SlotPitchBend));
    channel.pitchAcc = Wrap16(channel.pitchAcc - (pitchBend - channel.bend));
    PaulaSetPeriod(static_cast<uint16_t>(base + channel.pitchAcc));
}

void WriteVolume(const ChannelState& channel) {
    uint8_t volume = (static_cast<uint16_t>(channel.envLevel) >> 2) & 63;
    if (volume > channel.volumeCap) volume = channel.volumeCap;
    if (volume > replayerState.globalVolume) volume = replayerState.globalVolume;
    PaulaSetVolume(volume);
}

}  // namespace

void ChannelEffects(ChannelState& channel) {
    PaulaSelectVoice(channel.voice);
    if ((channel.flags & SampleInstrumentFlag) == 0) StepSoundTable(channel);
    StepVibrato(channel);
    StepEnvelope(channel);
    if (channel.slideSpeed != 0) StepSlide(channel);
    WritePeriod(channel, StepArpeggio(channel));
    WriteVolume(channel);
}
