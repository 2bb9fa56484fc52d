#include "tools/decompile/module_decompiler.h"

#include "replayer/module_loader.h"
#include "tools/compiler/held_notes.h"
#include "tools/compiler/language_limits.h"
#include "tools/decompile/block_lines.h"
#include "tools/decompile/instrument_source.h"
#include "tools/decompile/module_reading.h"
#include "tools/decompile/song_use.h"
#include "tools/decompile/source_text.h"
#include "tools/decompile/waveform_shapes.h"

#include <algorithm>
#include <set>

namespace {

constexpr uint32_t LinesPerBlock = BlockBytes / LineBytes;
// The column a heading's dashes reach, counting the heading's leading newline; a title too long
// for it gets three dashes.
constexpr size_t HeadingWidth = 100;
// The stereo side of each channel, indexed by channel number in the track comments.
constexpr const char* Sides[ChannelCount] = {"left", "right", "right", "left"};

// A byte of an area, 0 past its end: the lines of a block cut short, an odd track's last transpose.
uint8_t Byte(const std::vector<uint8_t>& area, size_t at) { return at < area.size() ? area[at] : 0; }

// The bytes up to the last one that is not zero.
uint32_t UsedBytes(const uint8_t* bytes, uint32_t count) {
    while (count > 0 && bytes[count - 1] == 0) --count;
    // An all-zero area gives 0, and zeros inside the used part are kept: {5, 0, 3, 0} gives 3.
    return count;
}

// With the title "instruments" the text before the dashes is 19 characters, so 81 dashes follow.
std::string Heading(const std::string& title) {
    std::string text = "\n# --- " + title + " ";
    return text + std::string(text.size() < HeadingWidth ? HeadingWidth - text.size() : 3, '-') + "\n";
}

// Names and words for chords an arpeggio table plays; the others are numbered.
std::string ChordName(const uint8_t* table) {
    // Keeps the distinct signed offsets up to the first restart byte after position 0, so order
    // and repeats do not matter: 0, 4, 7, 0, 4, 7 followed by zeros gives {0, 4, 7}.
    std::set<int> offsets;
    for (uint32_t p = 0; p < ArpeggioTableBytes; ++p) {
        if (p > 0 && table[p] == ArpeggioRestart) break;
        offsets.insert(static_cast<int8_t>(table[p]));
    }
    // A match needs exactly one chord's set, so an extra offset such as 0, 4, 7, 9 matches none.
    const std::pair<std::set<int>, const char*> chords[] = {{{0, 3, 7}, "minor"},
                                                            {{0, 4, 7}, "major"},
                                                            {{0, 5, 7}, "sus4"},
                                                            {{0, 2, 7}, "sus2"},
                                                            {{0, 3, 6}, "diminished"},
                                                            {{0, 4, 8}, "augmented"},
                                                            {{0, 7}, "fifth"},
                                                            {{0, 12}, "octave"},
                                                            {{0, 3, 7, 10}, "minor7"},
                                                            {{0, 4, 7, 10}, "seventh"},
                                                            {{0, 4, 7, 11}, "major7"},
                                                            {{0, 3, 7, 12}, "minor_octave"},
                                                            {{0, 4, 7, 12}, "major_octave"}};
    for (const auto& [chord, name] : chords)
        if (offsets == chord) return name;
    // An empty name makes Arpeggios number the table instead.
    return "";
}

// Holds the module's parts, its song use and the name lists later sections index by number:
// waveformNames[0] is the noise, arpeggioNames[0] is table 0, and instrumentNames[k] names
// instrument number k + 1.
struct Decompiler {
    explicit Decompiler(const ModuleParts& module) : parts(module), use(FindSongUse(module)) {}

    const ModuleParts& parts;
    SongUse use;
    // The declared waveforms and samples with their sizes, which InstrumentSource uses for the
    // instrument statements.
    ModuleNames names;
    std::vector<std::string> waveformNames{"noise"};
    std::vector<std::string> sampleNames;
    std::vector<std::string> arpeggioNames{"none"};
    std::vector<std::string> instrumentNames;
    std::vector<SourceInstrument> instruments;
    // Block numbers in the order their statements are written; filled by Blocks.
    std::vector<uint32_t> blockOrder;
    // Set when blockOrder is not 0, 1, 2, …, so that every block statement then carries its
    // number.
    bool numberedBlocks = false;
    std::set<uint32_t> numberNotes;  // block x 16 + line: notes written as numbers
    std::string text;

    // Rounds up, so a block cut short at the end of the data still counts and is written.
    uint32_t BlockCountInFile() const {
        return (static_cast<uint32_t>(parts.blocks.size()) + BlockBytes - 1) / BlockBytes;
    }

    void Waveforms() {
        const auto total = static_cast<uint32_t>(parts.waveforms.size());
        const uint32_t count = (total + WaveformBytes - 1) / WaveformBytes;
        const std::vector<uint32_t> need = WaveformBytesNeeded(parts.instruments, std::max(count, 1u));
        std::vector<std::string> taken{"noise"};
        std::string body;
        SourceDiagnostics ignored;
        // Noise is declared as waveform 0 with NoiseBytes even when its bytes are not written, so
        // the name and size lists stay indexed by waveform number.
        names.waveformBytes.assign(1, NoiseBytes);
        DeclareName(names.waveforms, "noise", 0, 0, ignored);
        for (uint32_t w = 0; w < count; ++w) {
            // The last waveform may be cut short; copying it into a zero-filled full-size buffer
            // lets the shape search and the byte counts read a whole waveform.
            std::vector<int8_t> wave(WaveformBytes, 0);
            const uint32_t present = std::min(WaveformBytes, total - w * WaveformBytes);
            std::copy_n(parts.waveforms.begin() + w * WaveformBytes, present, wave.begin());
            const auto* bytes = reinterpret_cast<const uint8_t*>(wave.data());
            // The written length is never under 2 and covers both the non-zero bytes and the bytes
            // the instruments' tables need, each passed through EvenBytes first.
            const uint32_t length = std::max({2u, EvenBytes(UsedBytes(bytes, WaveformBytes)), EvenBytes(need[w])});
            if (w == 0) {
                // The noise waveform's bytes are written only when the file has some.
                if (UsedBytes(bytes, WaveformBytes) == 0) continue;
                body += "# The first 64 bytes of noise are renewed every tick; the file holds these.\n" +
                        BytesStatement("waveform noise bytes", bytes, length, true);
                // The noise grows past NoiseBytes when the file holds more of it.
                names.waveformBytes[0] = std::max(NoiseBytes, length);
                continue;
            }
            // A waveform cut short by the end of the area is given as its bytes.
            const auto shape = present == WaveformBytes ? FindWaveformShape(wave, need[w]) : std::nullopt;
            // Two waveforms can have the same shape, so UniqueName suffixes the later one; `taken`
            // starts with noise, so no waveform takes that name.
            const std::string name = UniqueName(shape ? shape->name : "wave" + std::to_string(w), taken);
            if (shape) {
                body += "waveform " + name + " " + shape->words + "\n";
            } else {
                body += BytesStatement("waveform " + name + " bytes", bytes, length, true);
            }
            waveformNames.push_back(name);
            // A shape records its own length as the waveform's size.
            names.waveformBytes.push_back(shape ? shape->length : length);
            DeclareName(names.waveforms, name, w, 0, ignored);
        }
        // With nothing written, not even the heading appears.
        if (body.empty()) return;
        text += Heading("waveforms: one cycle each, lengths in bytes") + body;
    }

    // Reads instrumentNames, which is why Instruments runs before Samples.
    std::string SamplePlayers(uint32_t slot) const {
        std::string players;
        for (size_t k = 0; k < parts.instruments.size(); ++k)
            if (IsSampleInstrument(parts.instruments[k]) && SampleSlot(parts.instruments[k]) == slot)
                players += (players.empty() ? "" : ", ") + instrumentNames[k];
        return players.empty() ? "# no instrument plays it\n" : "# played by " + players + "\n";
    }

    // Writes sample-data bytes from `from` up to `to` as a data statement.
    std::string Data(uint32_t from, uint32_t to) const {
        return "# " + std::to_string(to - from) + " bytes of sample data at which no sample starts\n" +
               BytesStatement("data bytes", parts.sampleData.data() + from, to - from, true);
    }

    // Each slot in order: its bytes where they follow the bytes given so far, otherwise where it
    // lies in the sample data; the stretches between are data.
    void Samples() {
        // Slots run up to the last one with an offset or length and past every slot a sample
        // instrument plays, so names.sampleBytes[SampleSlot(record)] exists in
        // InstrumentStatements.
        uint32_t slots = 0;
        for (uint32_t s = 0; s < SampleCount; ++s)
            if (parts.sampleOffsets[s] != 0 || parts.sampleLengths[s] != 0) slots = s + 1;
        for (const InstrumentRecord& record : parts.instruments)
            if (IsSampleInstrument(record)) slots = std::max(slots, SampleSlot(record) + 1);
        const auto total = static_cast<uint32_t>(parts.sampleData.size());
        // Neither slots nor data: the section is left out.
        if (slots == 0 && total == 0) return;
        text += Heading("samples: lengths in bytes");
        SourceDiagnostics ignored;
        // The end of the sample data written so far; a sample is written as bytes only when it
        // starts at or after it.
        uint32_t given = 0;
        for (uint32_t s = 0; s < slots; ++s) {
            const std::string name = "sample" + std::to_string(s);
            const uint32_t at = parts.sampleOffsets[s];
            const uint32_t length = parts.sampleLengths[s];
            text += SamplePlayers(s);
            // `at <= total` is tested before `total - at`, so the subtraction cannot wrap. With
            // 300 bytes, sample 0 at 0 (length 100) and sample 1 at 150 (length 50) give sample 0,
            // 50 data bytes, sample 1, then 100 data bytes from 200.
            if (length >= SampleBytesMin && length <= SampleBytesMax && length % 2 == 0 && at >= given && at <= total &&
                length <= total - at) {
                if (at > given) text += Data(given, at);
                text += BytesStatement("sample " + name + " bytes", parts.sampleData.data() + at, length, true);
                given = at + length;
            } else {
                // A slot that overlaps bytes already given, runs past the data, or has an odd or
                // out-of-range length is written by position instead.
                text += "sample " + name + " at=" + std::to_string(at) + " length=" + std::to_string(length) + "\n";
            }
            sampleNames.push_back(name);
            // The size is the table length, even for a slot written by position.
            names.sampleBytes.push_back(length);
            DeclareName(names.samples, name, s, 0, ignored);
        }
        if (given < total) text += Data(given, total);
    }

    void Arpeggios() {
        // The highest table after 0 that holds any non-zero byte.
        uint32_t count = 0;
        for (uint32_t t = 1; t < ArpeggioTableCount; ++t)
            if (UsedBytes(parts.arpeggios[t], ArpeggioTableBytes) != 0) count = t;
        // An arpeggio command may name an empty table, so count also rises to the highest table
        // any block line names; values of ArpeggioTableCount or more are left out. Byte pads a
        // line cut short with zeros.
        for (size_t at = 0; at < parts.blocks.size(); at += LineBytes)
            if (Byte(parts.blocks, at + 2) == CommandArpeggio && Byte(parts.blocks, at + 3) < ArpeggioTableCount)
                count = std::max<uint32_t>(count, Byte(parts.blocks, at + 3));
        // Table 0 is written only when it holds a non-zero byte.
        const bool ownNone = UsedBytes(parts.arpeggios[0], ArpeggioTableBytes) != 0;
        if (count == 0 && !ownNone) return;
        text += Heading("arpeggios: semitones added to the note, one step a tick");
        if (ownNone) text += "# This module's table 0, which every channel starts with, is not silent.\n";
        if (ownNone) text += "arpeggio none " + ArpeggioSteps(parts.arpeggios[0]) + "\n";
        std::vector<std::string> taken{"none"};
        // Tables 1 to count are written in order, so arpeggioNames[t] names table t.
        for (uint32_t t = 1; t <= count; ++t) {
            const std::string chord = ChordName(parts.arpeggios[t]);
            // Two major tables become major and major_2; an unnamed table 5 becomes arp5.
            arpeggioNames.push_back(UniqueName(chord.empty() ? "arp" + std::to_string(t) : chord, taken));
            text += "arpeggio " + arpeggioNames.back() + " " + ArpeggioSteps(parts.arpeggios[t]) + "\n";
        }
    }

    // Record k is instrument number k + 1, and the numbers keep the names unique whatever the
    // prefix.
    void Instruments() {
        for (size_t k = 0; k < parts.instruments.size(); ++k)
            instrumentNames.push_back((IsSampleInstrument(parts.instruments[k]) ? "sampled" : "synth") +
                                      std::to_string(k + 1));
    }

    void InstrumentStatements() {
        if (parts.instruments.empty()) return;
        text += Heading("instruments");
        for (size_t k = 0; k < parts.instruments.size(); ++k) {
            const InstrumentRecord& record = parts.instruments[k];
            // Uses the waveform and sample names and sizes that Waveforms and Samples declared.
            instruments.push_back(InstrumentSource(record, instrumentNames[k], names, waveformNames, sampleNames));
            const uint32_t slot = SampleSlot(record);
            // instrumentPlayed is indexed by instrument number, hence k + 1; the sample size is
            // read only for sample instruments.
            text += "\n# " + instrumentNames[k] + ": " +
                    DescribeInstrument(record, instruments.back(), sampleNames,
                                       IsSampleInstrument(record) ? names.sampleBytes[slot] : 0) +
                    (use.instrumentPlayed[k + 1] ? "" : "; no line plays it") + "\n" +
                    InstrumentStatement(instruments.back());
        }
    }

    void Blocks() {
        const uint32_t count = BlockCountInFile();
        // Blocks played but past the file's blocks have no statement and are left out here.
        for (uint32_t b : use.order)
            if (b < count) blockOrder.push_back(b);
        // Unplayed blocks follow in number order, so every block below count appears once and
        // blockOrder holds exactly count entries.
        for (uint32_t b = 0; b < count; ++b)
            if (!use.blocks[b]) blockOrder.push_back(b);
        for (uint32_t k = 0; k < count; ++k) numberedBlocks = numberedBlocks || blockOrder[k] != k;
        // Notes FindHeldNoteProblems reports are flagged, so their lines write the note as a
        // number.
        FindHeldNoteProblems(parts, [this](const HeldNoteProblem& problem) {
            numberNotes.insert(problem.noteBlock * LinesPerBlock + problem.noteLine);
        });
    }

    // Byte pads a block cut short with zeros, and `width` lines up the instrument column.
    std::string Line(uint32_t block, uint32_t line, size_t width) const {
        const size_t at = BlockBytes * block + LineBytes * line;
        const uint8_t bytes[LineBytes] = {Byte(parts.blocks, at), Byte(parts.blocks, at + 1),
                                          Byte(parts.blocks, at + 2), Byte(parts.blocks, at + 3)};
        const LineNames lineNames{instrumentNames, arpeggioNames, width};
        return BlockLine(bytes, numberNotes.count(block * LinesPerBlock + line) != 0, lineNames);
    }

    void BlockStatements() {
        const uint32_t count = BlockCountInFile();
        if (count == 0) return;
        text += Heading("blocks: sixteen lines each, NOTE INSTRUMENT [COMMAND VALUE], as the song first plays them");
        // The instrument column is at least 2 wide, as wide as the longest instrument name.
        size_t width = 2;
        for (const std::string& name : instrumentNames) width = std::max(width, name.size());
        for (uint32_t b : blockOrder) {
            text += "\n";
            if (const auto& first = use.blocks[b]) {
                text += "# first played by track " + std::to_string(first->channel) + ", entry " +
                        std::to_string(first->entry) +
                        (first->transpose != 0 ? ", transposed " + std::to_string(first->transpose) : "") + "\n";
            } else {
                text += "# no track plays it\n";
            }
            // All sixteen lines are still written from zero-padded bytes; Layout's file blocks=
            // statement keeps the real size.
            if (BlockBytes * (b + 1) > parts.blocks.size())
                text += "# The block data end in this block: only its first " +
                        std::to_string(parts.blocks.size() - BlockBytes * b) + " bytes are in the file.\n";
            text += "block block" + std::to_string(b) + (numberedBlocks ? " number=" + std::to_string(b) : "") + "\n";
            for (uint32_t l = 0; l < LinesPerBlock; ++l) text += Line(b, l, width);
            text += "end\n";
        }
    }

    void Tracks() {
        text += Heading("tracks: the blocks each voice plays, with a transpose in semitones");
        const uint32_t blocks = BlockCountInFile();
        for (uint32_t c = 0; c < ChannelCount; ++c) {
            const std::vector<uint8_t>& track = parts.tracks[c];
            const auto length = static_cast<uint32_t>(track.size());
            // An odd-length track counts its last entry, whose transpose is missing: a 5-byte
            // track with 2-byte entries has 3 entries.
            const uint32_t entries = (length + 1) / TrackEntryBytes;
            const uint32_t loop = parts.trackLoops[c];
            // The loop counts as marked only at an entry's first byte within the track: with
            // 2-byte entries, 4 in a 6-byte track is entry 2, while 3 or 8 is not.
            const bool marked = loop % TrackEntryBytes == 0 && loop / TrackEntryBytes < entries;
            text += "\n# track " + std::to_string(c) + ", heard on the " + Sides[c] + ": " + std::to_string(entries) +
                    (entries == 1 ? " entry" : " entries");
            if (marked) {
                text += ", then again from entry " + std::to_string(loop / TrackEntryBytes) + "\n";
            } else {
                text += "; its loop position, byte " + std::to_string(loop) + ", is no entry's\n";
            }
            if (length % 2 != 0) text += "# The file leaves out the transpose of its last entry.\n";
            // loop= appears only for a loop no entry marks and that is not 0; length= appears for
            // an odd or empty track.
            text += "track " + std::to_string(c) + (marked || loop == 0 ? "" : " loop=" + std::to_string(loop)) +
                    (length % 2 != 0 || length == 0 ? " length=" + std::to_string(length) : "") + "\n";
            for (uint32_t e = 0; e < entries; ++e) {
                if (marked && e == loop / TrackEntryBytes) text += "  loop\n";
                // e < entries keeps this index inside the track, so only the transpose needs
                // Byte's padding.
                const uint8_t block = track[TrackEntryBytes * e];
                const auto transpose = static_cast<int8_t>(Byte(track, TrackEntryBytes * e + 1));
                // A block number past the file's blocks has no block statement, so it is written
                // as a bare number.
                text += "  " + std::string(block < blocks ? "block" : "") + std::to_string(block) +
                        (transpose != 0 ? " " + std::to_string(transpose) : "") + "\n";
            }
            text += "end\n";
        }
    }

    // With key "offsets" and values 1, 2 this gives "file offsets=1,2".
    std::string NumberList(const std::string& key, const auto& values) const {
        std::string list;
        for (const auto value : values) list += (list.empty() ? "" : ",") + std::to_string(value);
        return "file " + key + "=" + list + "\n";
    }

    void Layout() {
        std::string body;
        uint16_t standard[InstrumentOffsetCount];
        // The offsets are written only when they differ from the standard ones for this many
        // instruments.
        StandardInstrumentOffsets(static_cast<uint32_t>(parts.instruments.size()), standard);
        if (!std::equal(standard, standard + InstrumentOffsetCount, parts.instrumentOffsets))
            body += "# The instrument offsets; the loader reads only the last.\n" +
                    NumberList("offsets", parts.instrumentOffsets);
        if (UsedBytes(parts.spareSampleTable, SampleTableBytes) != 0)
            body += "# The 32 bytes between the sample lengths and offsets, which the loader does not read.\n" +
                    NumberList("spare", parts.spareSampleTable);
        // A partial last block needs its real byte count stated.
        if (parts.blocks.size() % BlockBytes != 0)
            body += "# The block data end within the last block.\nfile blocks=" + std::to_string(parts.blocks.size()) +
                    "\n";
        const size_t waves = parts.waveforms.size();
        // The count is also given for an empty area, which ends even before the noise.
        if (waves % WaveformBytes != 0 || waves == 0)
            body += "# The waveform data end " +
                    std::string(waves == 0 ? "before the noise waveform" : "within the last waveform") +
                    ".\nfile waveforms=" + std::to_string(waves) + "\n";
        if (!body.empty()) text += Heading("the file's layout where the statements above leave it open") + body;
    }

    // The bytes before the tag are written unsigned, unlike waveform and sample bytes.
    void Code() {
        if (parts.code.empty()) return;
        text += Heading("the " + std::to_string(parts.code.size()) +
                        " bytes before the tag: player code, which the replayer does not read") +
                BytesStatement("code bytes", parts.code.data(), parts.code.size(), false);
    }
};

}  // namespace

// ModuleCheck fills the layout that ReadModuleParts cuts the image by; the opening lines come
// first, then each section in an order that builds names before they are used.
std::string DecompileModule(const uint8_t* image, uint32_t size, const std::vector<std::string>& about) {
    ModuleLayout layout;
    ModuleCheck(image, size, layout);
    const ModuleParts parts = ReadModuleParts(image, size, layout);
    Decompiler d(parts);
    for (const std::string& line : about) d.text += "# " + line + "\n";
    d.text +=
        "# Decompiled by dm2decompile: dm2compile turns this source into the same module, byte for byte.\n"
        "# The statements are described in docs/module-language.md.\n";
    d.Code();
    // Only names the instruments; the sample comments and the block lines read these names.
    d.Instruments();
    d.Waveforms();
    d.Samples();
    d.Arpeggios();
    d.InstrumentStatements();
    d.Blocks();
    d.BlockStatements();
    d.Tracks();
    d.Layout();
    return d.text;
}
