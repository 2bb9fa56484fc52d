#pragma once
// The module file as the loader reads it: the tag, the areas in file order and the instrument
// record. Offsets count from the first byte of the tag; numbers in the file are big-endian.

#include <cstdint>

inline constexpr uint8_t ModuleTag[4] = {'.', 'F', 'N', 'L'};
// A module either begins with the tag or carries it after 3014 bytes of player code.
inline constexpr uint32_t TagOffsetAfterCode = 3014;

inline constexpr uint32_t ChannelCount = 4;
inline constexpr uint32_t ArpeggioTableCount = 64;
inline constexpr uint32_t ArpeggioTableBytes = 16;
inline constexpr uint32_t TrackDataBytes = 2048;
inline constexpr uint32_t TrackEntryBytes = 2;
inline constexpr uint32_t BlockCount = 256;
inline constexpr uint32_t BlockBytes = 64;
inline constexpr uint32_t LineBytes = 4;
inline constexpr uint32_t InstrumentSlotCount = 128;
inline constexpr uint32_t InstrumentSlotBytes = 128;
inline constexpr uint32_t InstrumentRecordBytes = 88;
inline constexpr uint32_t InstrumentOffsetTableBytes = 256;
inline constexpr uint32_t WaveformBytes = 256;
inline constexpr uint32_t WaveformCount = 256;
inline constexpr uint32_t SampleCount = 8;
// The replayer renews the first bytes of waveform 0 with noise every tick.
inline constexpr uint32_t NoiseBytes = 64;

// A byte of an arpeggio table at any position but 0 that sends the table back to position 0.
inline constexpr uint8_t ArpeggioRestart = 0x80;

// The command byte of a line; bytes from 9 on act as the command 8 below them.
inline constexpr uint8_t CommandSpeed = 1;      // (parameter + 1) AND 15 ticks per line, 0 meaning 256
inline constexpr uint8_t CommandNone = 2;       // changes nothing; a line without a command holds 0
inline constexpr uint8_t CommandBendUp = 3;     // the pitch rises by the parameter every tick
inline constexpr uint8_t CommandBendDown = 4;   // the pitch falls by the parameter every tick
inline constexpr uint8_t CommandSlide = 5;      // slide speed to the note's period; 0 ends the slide
inline constexpr uint8_t CommandVolumeCap = 6;  // the channel's highest volume
inline constexpr uint8_t CommandVolume = 7;     // the highest volume of all channels
inline constexpr uint8_t CommandArpeggio = 8;   // the arpeggio table, by number
inline constexpr uint32_t CommandCount = 8;

// Areas in file order, from the tag.
inline constexpr uint32_t ArpeggioOffset = 4;
inline constexpr uint32_t TrackHeaderOffset = ArpeggioOffset + ArpeggioTableCount * ArpeggioTableBytes;
inline constexpr uint32_t TrackHeaderBytes = 4;  // loop position, then length, both u16
inline constexpr uint32_t TracksOffset = TrackHeaderOffset + ChannelCount * TrackHeaderBytes;
inline constexpr uint32_t SampleTableBytes = SampleCount * 4;  // lengths, an unread table, offsets
static_assert(TrackHeaderOffset == 1028 && TracksOffset == 1044);

// The instrument record, and the slot that keeps its first 87 bytes at the same offsets.
inline constexpr uint32_t SlotLength = 0;        // u16, words of a synthetic waveform
inline constexpr uint32_t SlotRepeatStart = 2;   // u16, bytes into the sample
inline constexpr uint32_t SlotRepeatLength = 4;  // u16, words
inline constexpr uint32_t SlotEnvelope = 6;      // 5 x (speed, level, hold)
inline constexpr uint32_t SlotVibrato = 21;      // 5 x (speed, delay, sustain)
inline constexpr uint32_t SlotPitchBend = 36;    // i16
inline constexpr uint32_t SlotFlags = 38;        // bit 7: sample instrument
inline constexpr uint32_t SlotTableDelay = 39;   // synthetic: table delay; sample: sample number in bits 0-2
inline constexpr uint32_t SlotSoundTable = 40;   // 48 waveform numbers, the last one not kept
inline constexpr uint32_t SlotKeptBytes = 87;
inline constexpr uint8_t SampleInstrumentFlag = 0x80;
inline constexpr uint8_t TableJump = 0xFF;      // a sound-table byte: go on at the entry named by the next byte
inline constexpr uint32_t EntryBytes = 3;       // one envelope or vibrato entry
inline constexpr uint32_t LastEntryIndex = 12;  // byte index of the fifth entry
static_assert(SlotSoundTable + 48 == InstrumentRecordBytes && SlotKeptBytes == InstrumentRecordBytes - 1);
