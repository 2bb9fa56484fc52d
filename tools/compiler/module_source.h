#pragma once
// A module as its text source describes it, names not yet resolved. Every item keeps the line it
// was written on, for messages.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

struct SourceWaveform {
    std::string name;
    int line = 0;
    std::vector<int8_t> bytes;  // one cycle, at most 256 bytes
};

// A sample takes the next of the eight sample slots. Its bytes are added to the sample data, or,
// placed with at= and length=, it names a stretch of the sample data without bytes of its own.
// A `data` statement is a piece of the sample data without a slot or a name.
struct SourceSample {
    std::string name;  // empty for data
    int line = 0;
    bool placed = false;
    uint32_t at = 0;  // placed: bytes into the sample data
    uint32_t length = 0;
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

// Bytes of the instrument record as a file holds them, laid over what the fields make.
struct RecordBytes {
    int line = 0;
    uint32_t offset = 0;
    std::vector<uint8_t> values;
};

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
    std::vector<RecordBytes> bytes;
};

// A note, instrument or command given as a number is the file's byte, taken as it is: it is not
// checked against the names or the period table.
struct SourceLine {
    int line = 0;
    uint8_t note = 0;
    bool noteNumber = false;
    std::string instrument;  // empty for none
    std::optional<uint8_t> instrumentNumber;
    uint8_t command = 0;  // the command byte, 0 for none
    uint8_t parameter = 0;
    bool commandNumber = false;
    std::string arpeggio;  // the table named by an arpeggio command
};

struct SourceBlock {
    std::string name;
    int line = 0;
    std::optional<uint32_t> number;  // the block's number in the file, when the source gives it
    std::vector<SourceLine> lines;
};

struct SourceTrackEntry {
    int line = 0;
    std::string block;
    std::optional<uint8_t> blockNumber;  // a block by its number, declared or not
    int32_t transpose = 0;
};

struct SourceTrack {
    int line = 0;  // 0 while the source has not given it
    std::vector<SourceTrackEntry> entries;
    uint32_t loopEntry = 0;
    int loopLine = 0;
    std::optional<uint16_t> loopBytes;    // loop=: the file's loop position
    std::optional<uint16_t> lengthBytes;  // length=: the file's track length
};

inline constexpr uint32_t TrackCount = 4;

// The `code` and `file` statements: what a file holds outside the items.
struct SourceLayout {
    std::vector<uint8_t> code;  // the bytes before the tag
    int codeLine = 0;
    std::vector<uint16_t> instrumentOffsets;  // empty unless given
    int instrumentOffsetsLine = 0;
    std::vector<uint8_t> spareSampleTable;  // empty unless given
    int spareSampleTableLine = 0;
    std::optional<uint32_t> blockBytes;
    int blockBytesLine = 0;
    std::optional<uint32_t> waveformBytes;
    int waveformBytesLine = 0;
};

struct ModuleSource {
    std::vector<SourceWaveform> waveforms;  // `noise` among them gives the built-in waveform's bytes
    std::vector<SourceSample> samples;      // samples and data, in the order of their bytes
    std::vector<SourceArpeggio> arpeggios;  // `none` among them gives the built-in table's steps
    std::vector<SourceInstrument> instruments;
    std::vector<SourceBlock> blocks;
    SourceTrack tracks[TrackCount];
    SourceLayout layout;
    int lastLine = 0;
    // Names declared by statements in error, and whether a track's first line was: what refers to
    // them gives no further message, as their own error has been given.
    std::set<std::string> brokenNames;
    bool brokenTrack = false;
};
