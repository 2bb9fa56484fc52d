#pragma once
// A module as its text source describes it, names not yet resolved. Every item keeps the line it
// was written on, for messages.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

struct SourceWaveform {
    std::string name;
    int line = 0;
    std::vector<int8_t> bytes;  // one cycle, at most 256 bytes
};

struct SourceSample {
    std::string name;
    int line = 0;
    std::vector<int8_t> bytes;
};

struct SourceArpeggio {
    std::string name;
    int line = 0;
    std::vector<uint8_t> bytes;  // note offsets as bytes; 0x80 is a restart
};

// One step of a sound table: a waveform, or a jump to the table's entry `target`.
struct TableStep {
    bool jump = false;
    std::string waveform;
    uint32_t target = 0;
};

inline constexpr uint32_t EnvelopeBytes = 15;  // five entries of three bytes

struct SourceInstrument {
    std::string name;
    int line = 0;
    bool isSample = false;
    // Synthetic instruments.
    uint32_t lengthWords = 0;
    int lengthLine = 0;
    uint32_t tableDelay = 0;
    std::vector<TableStep> table;
    int tableLine = 0;
    // Sample instruments.
    std::string sample;
    uint32_t repeatStart = 0;  // bytes
    uint32_t repeatBytes = 0;
    int repeatLine = 0;
    // Both.
    uint8_t envelope[EnvelopeBytes] = {};
    int envelopeLine = 0;
    uint8_t vibrato[EnvelopeBytes] = {};
    int16_t pitchBend = 0;
};

struct SourceLine {
    int line = 0;
    uint8_t note = 0;
    std::string instrument;  // empty for none
    uint8_t command = 0;     // the command byte, 0 for none
    uint8_t parameter = 0;
    std::string arpeggio;  // the table named by an arpeggio command
};

struct SourceBlock {
    std::string name;
    int line = 0;
    std::vector<SourceLine> lines;
};

struct SourceTrackEntry {
    int line = 0;
    std::string block;
    int32_t transpose = 0;
};

struct SourceTrack {
    int line = 0;  // 0 while the source has not given it
    std::vector<SourceTrackEntry> entries;
    uint32_t loopEntry = 0;
    int loopLine = 0;
};

inline constexpr uint32_t TrackCount = 4;

struct ModuleSource {
    std::vector<SourceWaveform> waveforms;
    std::vector<SourceSample> samples;
    std::vector<SourceArpeggio> arpeggios;
    std::vector<SourceInstrument> instruments;
    std::vector<SourceBlock> blocks;
    SourceTrack tracks[TrackCount];
    int lastLine = 0;
    // Names declared by statements in error, and whether a track's first line was: what refers to
    // them gives no further message, as their own error has been given.
    std::set<std::string> brokenNames;
    bool brokenTrack = false;
};
