// The module compiler: its messages for bad sources, and what a good source becomes once loaded.

#include "tools/compiler/module_compiler.h"
#include "replayer/module_loader.h"
#include "replayer/offline_control.h"
#include "replayer/replayer_state.h"
#include "tools/compiler/note_names.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Lines returns count copies of line, each followed by a newline; a count of 0 gives an empty
// string. The base block uses it for its 15 rest lines, and the tracks-overflow case uses it for
// 1024 extra entries of block b.
std::string Lines(int count, const std::string& line) {
    std::string text;
    for (int i = 0; i < count; ++i) text += line + "\n";
    return text;
}

// Line 1 the waveform, lines 2-6 the instrument, 7-24 a block holding C-4, 25-36 the tracks.
std::string Source(const std::string& before = "", const std::string& blockLine = "C-4 i",
                   const std::string& track0 = "b") {
    return before +
           "waveform w sine length=32\n"
           "instrument i synth\n length 16\n table w\n envelope 255 255 0\nend\n"
           "block b\n" +
           blockLine + "\n" + Lines(15, "--- --") +
           "end\n"
           "track 0\n" +
           track0 +
           "\nend\n"
           "track 1\nb\nend\ntrack 2\nb\nend\ntrack 3\nb\nend\n";
}

// Joins count copies of text with nothing between them. Twelve copies of " 0" give 24 characters.
// It pads the code case to 3014 bytes and lists 127 offsets for the offsets= case.
std::string Repeated(int count, const std::string& text) {
    std::string all;
    for (int i = 0; i < count; ++i) all += text;
    return all;
}

// Only the first match of from is replaced. from must occur in text: a failed find returns npos,
// and std::string::replace throws std::out_of_range for that position.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    return text.replace(text.find(from), from.size(), to);
}

// Every source is compiled as "t.src", which is why each expected message starts with "t.src:".
// The module bytes are thrown away and only the diagnostics come back.
SourceDiagnostics Compile(const std::string& text) {
    std::vector<uint8_t> module;
    SourceDiagnostics diagnostics;
    CompileModule("t.src", text, module, diagnostics);
    return diagnostics;
}

// The bad-source tables build on this source, so it must give no error and no warning. That way
// the first message of each case comes from that case's own edit.
TEST(ModuleCompiler, TheBaseSourceCompiles) {
    const SourceDiagnostics d = Compile(Source());
    EXPECT_TRUE(d.errors.empty()) << d.errors.front();
    EXPECT_TRUE(d.warnings.empty());
}

// One case of the parameterised test. The what string names it in test lists and in failure
// output.
struct BadSource {
    const char* what;
    std::string text;
    std::string message;  // the first error, exactly
};

// Test lists and failures name the case, not a dump of the record's bytes.
void PrintTo(const BadSource& source, std::ostream* out) { *out << source.what; }

// Each row of BadSources becomes one instance of NamesTheLineAndTheProblem.
class ModuleCompilerErrors : public testing::TestWithParam<BadSource> {};

// Only the first error is compared, so any later errors in the same source are not checked here.
// The ASSERT stops the test before front() is called on an empty list.
TEST_P(ModuleCompilerErrors, NamesTheLineAndTheProblem) {
    const SourceDiagnostics d = Compile(GetParam().text);
    ASSERT_FALSE(d.errors.empty()) << GetParam().what;
    EXPECT_EQ(d.errors.front(), GetParam().message) << GetParam().what;
}

const std::string Synth = "instrument j synth\n length 16\n envelope 255 255 0\n";

// Builds a sample s of count bytes, each of value 1. The repeat cases measure against
// SampleBytes(100): "repeat 80 40" runs to byte 120, past the sample's 100 bytes.
std::string SampleBytes(int count) {
    std::string text = "sample s bytes";
    for (int i = 0; i < count; ++i) text += " 1";
    return text + "\n";
}

std::string ManyWaveforms(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "waveform v" + std::to_string(i) + " square length=32\n";
    return text;
}

// A table of count copies of w, then end, such as " jump 15". The messages count one byte per
// waveform and two per jump. So 16 copies of w take bytes 0 to 15, and 46 copies plus a jump take
// 48 bytes, one more than the 47 allowed.
std::string TableOf(int count, const std::string& end) {
    std::string text = " table";
    for (int i = 0; i < count; ++i) text += " w";
    return text + end + "\n";
}

// In each row, the named fault is the first one the compiler reports, and line numbers count any
// lines put before Source(). The note cases use the numbers from the NoteNames test. B-5 is 72,
// and +13 gives 85, past 84. C-0 is 1, and -1 gives 0. A-5 is 70, and the offset +24 gives 94. C-0
// held into the entry "b -12" gives -11, which the message shows as the byte 245.
const BadSource BadSources[] = {
    {"unknown statement", "wave x\n" + Source(),
     "t.src:1: unknown statement 'wave' (waveform, sample, data, arpeggio, instrument, block, track, code, file)"},
    {"unknown shape", "waveform x round length=32\n" + Source(),
     "t.src:1: unknown waveform shape 'round' (sine, triangle, saw, square, pulse, harmonics, bytes)"},
    {"waveform too long", "waveform x saw length=258\n" + Source(),
     "t.src:1: length must be a number from 2 to 256 bytes, not '258'"},
    {"odd waveform", "waveform x bytes 1 2 3\n" + Source(),
     "t.src:1: a waveform holds an even number of bytes from 2 to 256, not 3"},
    {"unknown option", "waveform x sine length=32 phase=3\n" + Source(), "t.src:1: unknown option 'phase'"},
    {"missing option", "sample k drum length=100\n" + Source(), "t.src:1: missing decay="},
    {"pluck of broken cycles", "sample k pluck length=100 cycle=32 decay=10\n" + Source(),
     "t.src:1: a pluck's length must be a whole number of cycles"},
    {"name declared twice", "waveform w saw length=32\n" + Source(),
     "t.src:2: waveform w is already declared at line 1"},
    {"built-in name", "waveform noise saw length=32\n" + Source(), "t.src:1: waveform noise is already built in"},
    {"block of 17 lines", Source("", "C-4 i\n--- --"), "t.src:7: block b has 17 lines; a block has 16"},
    {"note past B-5", Source("", "C-6 i"), "t.src:8: 'C-6' is not a note (C-0 to B-5, with # for sharps, or ---)"},
    {"unknown instrument", Source("", "C-4 x"), "t.src:8: no instrument is named x"},
    {"unknown command", Source("", "C-4 i jump 3"),
     "t.src:8: unknown command 'jump' (speed, bendup, benddown, slide, cap, volume, arp)"},
    {"speed 0", Source("", "C-4 i speed 0"), "t.src:8: speed must be a number from 1 to 15, not '0'"},
    {"volume cap 64", Source("", "C-4 i cap 64"), "t.src:8: cap must be a number from 0 to 63, not '64'"},
    {"unknown arpeggio", Source("", "C-4 i arp major"), "t.src:8: no arpeggio is named major"},
    {"arpeggio starting with a restart", "arpeggio a restart 3\n" + Source(),
     "t.src:1: an arpeggio cannot begin with restart"},
    {"arpeggio of 17 steps", "arpeggio a 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16\n" + Source(),
     "t.src:1: an arpeggio holds at most 16 steps"},
    {"note index above 84", Source("", "B-5 i", "b +13"),
     "t.src:8: B-5 transposed +13 with arpeggio offset +0 is note 85, outside the period table (1 to 84) (track 0, "
     "entry at line 26)"},
    {"note index 0", Source("", "C-0 i", "b -1"),
     "t.src:8: C-0 transposed -1 with arpeggio offset +0 is note 0, outside the period table (1 to 84) (track 0, entry "
     "at line 26)"},
    {"arpeggio offset past the table", "arpeggio up 0 24 restart\n" + Source("", "A-5 i arp up"),
     "t.src:9: A-5 transposed +0 with arpeggio offset +24 is note 94, outside the period table (1 to 84) (track 0, "
     "entry at line 27)"},
    {"held note moved out by the next entry's transpose", Source("", "C-0 i", "b\nb -12"),
     "t.src:27: C-0 transposed -12 with arpeggio offset +0 is note 245, outside the period table (1 to 84) (track 0, "
     "entry at line 27)"},
    {"no length", "instrument j synth\n table w\n envelope 255 255 0\nend\n" + Source(),
     "t.src:1: instrument j has no length"},
    {"length too large", "instrument j synth\n length 200\nend\n" + Source(),
     "t.src:2: length must be a number from 2 to 128 words (a word is 2 bytes of the waveform), not '200'"},
    {"no envelope", "instrument j synth\n length 16\n table w\nend\n" + Source(),
     "t.src:1: instrument j has no envelope, so it would never be heard"},
    {"no table", Synth + "end\n" + Source(), "t.src:1: instrument j has no table"},
    {"waveform shorter than the instrument",
     "instrument j synth\n length 32\n table w\n envelope 255 255 0\nend\n" + Source(),
     "t.src:3: waveform w has 32 bytes, fewer than the 64 bytes the instrument plays (its length 32 counts 16-bit "
     "words: length 16 plays 32 bytes)"},
    {"noise longer than its 64 bytes",
     "instrument j synth\n length 64\n table noise\n envelope 255 255 0\nend\n" + Source(),
     "t.src:3: waveform noise has 64 bytes, fewer than the 128 bytes the instrument plays (its length 64 counts "
     "16-bit words: length 32 plays 64 bytes)"},
    {"jump past the table", Synth + " table w jump 5\nend\n" + Source(),
     "t.src:4: jump 5 goes to entry 5, but the table has 2 entries (0 to 1)"},
    {"jump beyond the first 15 bytes", Synth + TableOf(16, " jump 15") + "end\n" + Source(),
     "t.src:4: jump 15 goes to entry 15, but a jump reaches only entries 0 to 14 here (those starting in the "
     "table's first 15 bytes; a waveform takes 1, a jump 2)"},
    {"jumps that go round", Synth + " table w jump 2 jump 1\nend\n" + Source(),
     "t.src:4: the table's jumps go round without reaching a waveform"},
    {"table of 48 bytes", Synth + TableOf(46, " jump 0") + "end\n" + Source(),
     "t.src:4: the table takes 48 bytes, more than 47 (a jump takes 2)"},
    {"unknown waveform in a table", Synth + " table square\nend\n" + Source(), "t.src:4: no waveform is named square"},
    {"synth field in a sample instrument", SampleBytes(100) + "instrument k sample s\n length 16\nend\n" + Source(),
     "t.src:3: a sample instrument has envelope, vibrato, pitchbend and repeat START BYTES (or repeat none)"},
    {"unknown sample", "instrument k sample s\n repeat none\n envelope 255 255 0\nend\n" + Source(),
     "t.src:1: no sample is named s"},
    {"no repeat", SampleBytes(100) + "instrument k sample s\n envelope 255 255 0\nend\n" + Source(),
     "t.src:2: instrument k has no repeat (repeat START BYTES, or repeat none)"},
    {"repeat past the sample",
     SampleBytes(100) + "instrument k sample s\n repeat 80 40\n envelope 255 255 0\nend\n" + Source(),
     "t.src:3: the repeat runs to byte 120, past the end of sample s (100 bytes)"},
    {"repeat of 0 bytes", SampleBytes(100) + "instrument k sample s\n repeat 0 0\nend\n" + Source(),
     "t.src:3: repeat length must be a number from 4 to 131070, not '0'"},
    {"odd repeat", SampleBytes(100) + "instrument k sample s\n repeat 0 5\nend\n" + Source(),
     "t.src:3: a repeat length is an even number of bytes"},
    {"more samples than slots",
     [] {
         std::string text;
         for (int i = 0; i < 9; ++i) text += "sample s" + std::to_string(i) + " bytes 1 2 3 4\n";
         return text;
     }() +
         Source(),
     "t.src:9: more than 8 samples: the replayer's table is full"},
    {"more waveforms than the table", ManyWaveforms(256) + Source(),
     "t.src:256: more than 255 waveforms: the replayer's table is full"},
    {"loop mark after the last block", Source("", "C-4 i", "b\nloop"),
     "t.src:27: the loop mark must stand before a block of the track"},
    {"unknown block", Source("", "C-4 i", "c"), "t.src:26: no block is named c"},
    {"transpose out of range", Source("", "C-4 i", "b 200"),
     "t.src:26: a transpose must be a number from -128 to 127, not '200'"},
    {"track given twice", Source() + "track 1\nb\nend\n", "t.src:37: track 1 is given twice"},
    {"tracks over 2048 bytes", Source("", "C-4 i", "b\n" + Lines(1024, "b")),
     "t.src:25: the tracks take more than 2048 bytes (1024 blocks in all), the size of the track table"},
    {"code of a few bytes", "code bytes 1 2 3\n" + Source(),
     "t.src:1: the code before the tag holds 3014 bytes, not 3"},
    {"code that begins with the tag", "code bytes 46 70 78 76" + Repeated(3010, " 0") + "\n" + Source(),
     "t.src:1: the code cannot begin with the tag .FNL: the module would be read from its first byte"},
    {"code byte past 255", "code bytes 256\n" + Source(), "t.src:1: a byte must be a number from 0 to 255, not '256'"},
    {"data without bytes", "data bytes\nend\n" + Source(), "t.src:1: data holds at least one byte"},
    {"sample placed without its length", "sample s at=4\n" + Source(), "t.src:1: missing length="},
    {"noise given twice", "waveform noise bytes 1 2\nwaveform noise bytes 3 4\n" + Source(),
     "t.src:2: waveform noise is already given at line 1"},
    {"restart byte after the first step", "arpeggio a 0 -128\n" + Source(),
     "t.src:1: an arpeggio offset must be a number from -127 to 127, not '-128'"},
    {"note number past 255", Source("", "300 i"), "t.src:8: a note number must be a number from 0 to 255, not '300'"},
    {"command number without its value", Source("", "C-4 i 9 x"),
     "t.src:8: a command's value must be a number from 0 to 255, not 'x'"},
    {"record bytes past its end",
     "instrument j synth\n length 16\n table w\n envelope 1 1 1\n bytes 86 1 2 3\nend\n" + Source(),
     "t.src:5: the bytes run from 86 past the record's 88 bytes"},
    {"block numbers for some blocks", Source("block c number=0\n" + Lines(16, "--- --") + "end\n"),
     "t.src:25: block b has no number=, but other blocks have one: give it to all or none"},
    {"block number past the blocks", Replaced(Source(), "block b\n", "block b number=1\n"),
     "t.src:7: block numbers run from 0 to 0, one for each block, not 1"},
    {"loop mark beside loop=", Replaced(Source("", "C-4 i", "b\nloop\nb"), "track 0\n", "track 0 loop=2\n"),
     "t.src:27: a track with loop= has no loop mark"},
    {"track length past its entries", Replaced(Source(), "track 1\n", "track 1 length=4\n"),
     "t.src:28: length=4 does not fit the track's 1 entries: it may only leave out the last transpose (1)"},
    {"blocks cut past the last block", "file blocks=65\n" + Source(),
     "t.src:1: blocks=65 may only cut the last block short: from 0 to 64 bytes here"},
    {"instrument offsets that give another count", "file offsets=" + Repeated(127, "0,") + "176\n" + Source(),
     "t.src:1: offsets= ends with 176, which the loader reads as 2 instruments (88 bytes each), but the source has 1"},
    {"spare table of a few bytes", "file spare=1,2\n" + Source(),
     "t.src:1: spare= lists the 32 bytes between the sample lengths and offsets, not 2"},
    {"no end", "instrument j synth\n length 16\n", "t.src:1: no 'end' closes this statement"},
    {"stray end", "end\n" + Source(), "t.src:1: 'end' without an instrument, block or track to close"},
};

// Turns the case name into a gtest parameter name, where only letters, digits and '_' may appear.
// Every other character becomes '_', so "speed 0" becomes speed_0. The names must stay unique, so
// two rows that differ only in punctuation would clash. The cast to unsigned char keeps
// std::isalnum away from negative char values.
std::string CaseName(const testing::TestParamInfo<BadSource>& info) {
    std::string name = info.param.what;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

// Each row becomes a test named BadSources/ModuleCompilerErrors.NamesTheLineAndTheProblem/
// followed by its CaseName.
INSTANTIATE_TEST_SUITE_P(BadSources, ModuleCompilerErrors, testing::ValuesIn(BadSources), CaseName);

// Musicians' usual slips: each gives the one message that says what to do, and a file's
// independent faults all show.
TEST(ModuleCompiler, UsualSlipsGiveOneMessageEach) {
    const std::string instrument = "instrument j synth\n length 16\n table w\n envelope 255 255 0\n";
    // Unlike BadSource, errors holds the whole expected list in order, and an empty list means the
    // source must compile cleanly.
    struct Case {
        std::string what;
        std::string text;
        std::vector<std::string> errors;
    };
    // A few cases expect more than one message. In "broken first lines skip their bodies", the
    // lines under each bad header give no errors of their own (length, table, end; b, end; C-4 i,
    // end). In "uses of a faulty waveform are quiet", the instrument and note that use x add
    // nothing. The byte-order-mark case expects no error at all before "# music".
    const Case cases[] = {
        {"byte-order mark", "\xEF\xBB\xBF# music\n" + Source(), {}},
        {"comment with ;",
         "; music\n" + Source("", "C-4 i ; first"),
         {"t.src:1: ';' does not start a comment: comments start with '#'",
          "t.src:9: ';' does not start a comment: comments start with '#'"}},
        {"missing end", instrument + Source(), {"t.src:1: no 'end' closes this statement before line 5"}},
        {"statement word as a name",
         "waveform block saw length=32\n" + Source(),
         {"t.src:1: 'block' begins a statement and cannot be a waveform name"}},
        {"broken first lines skip their bodies",
         "instrument j synt\n length 16\n table w\nend\ntrack 7\nb\nend\nblock\nC-4 i\nend\n" + Source(),
         {"t.src:1: expected: instrument NAME synth, or instrument NAME sample SAMPLE",
          "t.src:5: a track number must be a number from 0 to 3, not '7'", "t.src:8: expected: block NAME"}},
        {"uses of a faulty waveform are quiet",
         "waveform x round length=32\ninstrument j synth\n length 16\n table x\n envelope 255 255 0\nend\n" +
             Source("", "C-4 j"),
         {"t.src:1: unknown waveform shape 'round' (sine, triangle, saw, square, pulse, harmonics, bytes)"}},
        {"a name's fault shows beside a line's",
         Source("waveform x round length=32\n", "C-4 nobody"),
         {"t.src:1: unknown waveform shape 'round' (sine, triangle, saw, square, pulse, harmonics, bytes)",
          "t.src:9: no instrument is named nobody"}},
        {"independent faults",
         Source("waveform x round length=32\n", "C-4 i speed 0"),
         {"t.src:1: unknown waveform shape 'round' (sine, triangle, saw, square, pulse, harmonics, bytes)",
          "t.src:9: speed must be a number from 1 to 15, not '0'"}},
    };
    // Comparing the whole vectors checks the number of messages and their order, not just the
    // first one.
    for (const Case& c : cases) EXPECT_EQ(Compile(c.text).errors, c.errors) << c.what;
}

// Cutting the text just before "track 3" leaves 33 lines, ending with track 2's end. The missing
// track is reported on that last line.
TEST(ModuleCompiler, MissingTrackIsReportedAtTheLastLine) {
    std::string text = Source();
    text = text.substr(0, text.find("track 3"));
    const SourceDiagnostics d = Compile(text);
    ASSERT_FALSE(d.errors.empty());
    EXPECT_EQ(d.errors.front(), "t.src:33: track 3 is missing");
}

// B-5 is note 72, and +3 gives 75. That is inside the 1 to 84 table but past B-5, so it is a
// warning rather than an error, and the message says it plays as B-5.
TEST(ModuleCompiler, NotesPastB5WithinTheTableAreWarnedAbout) {
    const SourceDiagnostics d = Compile(Source("", "B-5 i", "b +3"));
    EXPECT_TRUE(d.errors.empty());
    ASSERT_FALSE(d.warnings.empty());
    EXPECT_EQ(d.warnings.front(),
              "t.src:8: warning: B-5 transposed +3 with arpeggio offset +0 is note 75, which plays as B-5 "
              "(track 0, entry at line 26)");
}

// Notes count up by semitone from C-0 = 1, twelve to an octave: C-3 is 1 + 36 = 37, C-4 is 49, and
// B-5 is 72. The rest "---" is 0. It is only parsed, not printed back, because the check skips
// note 0.
TEST(NoteNames, MapToThePeriodTable) {
    const std::pair<const char*, int> cases[] = {{"---", 0},  {"C-0", 1},  {"C#0", 2},  {"B-0", 12}, {"C-3", 37},
                                                 {"C-4", 49}, {"A-4", 58}, {"G#2", 33}, {"B-5", 72}};
    for (const auto& [name, note] : cases) {
        ASSERT_EQ(ParseNoteName(name), note) << name;
        if (note != 0) {
            EXPECT_EQ(NoteName(static_cast<uint8_t>(note)), name);
        }
    }
    // PeriodTable is indexed by note number, so entry 49 (C-4) holds 428.
    EXPECT_EQ(PeriodTable[*ParseNoteName("C-4")], 428);
    // Rejected are: octave 6, lowercase letters, sharps that the code does not accept (E#),
    // letters outside A to G, a missing separator, a missing octave, and 'b' for flats.
    for (const char* bad : {"C-6", "c-4", "E#4", "H-1", "C4", "C--", "Cb3"}) EXPECT_FALSE(ParseNoteName(bad)) << bad;
}

// A small module with a value in every field, compiled and loaded by the replayer's loader.
const char* RoundTripSource =
    R"(# every field once
waveform sq square length=8 amp=100
waveform tiny bytes 1 -2 3 -4
sample one bytes 10 20 30 40 50 60
sample two bytes 5 6 7 8
arpeggio minor 0 3 7 restart
arpeggio down -12 0
instrument lead synth
  length 2
  delay 3
  table sq tiny jump 1 sq   # a comment after a field
  envelope 10 200 2, 5 100 0
  vibrato 1 2 3, 4 5 6, 7 8 9, 10 11 12, 13 14 15
  pitchbend -300
end
instrument hit sample two
  repeat 0 4
  envelope 255 255 0
end
instrument once sample one
  repeat none
  envelope 255 255 0
end
block first
  C-4  lead  arp minor
  ---  --    speed 3
  C#4  hit   bendup 200
  ---  --    benddown 7
  ---  --    slide 9
  ---  --    cap 40
  ---  --    volume 20
  B-5  once
)"
    "  ---  --\n  ---  --\n  ---  --\n  ---  --\n  ---  --\n  ---  --\n  ---  --\n  ---  --\nend\n"
    R"(block second
  A-2  lead
)"
    "  ---  --\n  ---  --\n  ---  --\n  ---  --\n  ---  --\n  ---  --\n  ---  --\n"
    "  ---  --\n  ---  --\n  ---  --\n  ---  --\n  ---  --\n  ---  --\n  ---  --\n  ---  --\nend\n"
    R"(track 0
  first
loop
  second -5
  first
end
track 1
  second
end
track 2
  second 12
end
track 3
  first -3
  first
end
)";

// Each test compiles RoundTripSource, checks that the module begins with the ".FNL" tag, and loads
// it with the replayer's loader. The tests then read the loader's global tables.
class ModuleCompilerRoundTrip : public testing::Test {
protected:
    void SetUp() override {
        SourceDiagnostics diagnostics;
        ASSERT_TRUE(CompileModule("round.src", RoundTripSource, module, diagnostics))
            << (diagnostics.errors.empty() ? "" : diagnostics.errors.front());
        ASSERT_GE(module.size(), 4u);
        EXPECT_EQ(std::string(module.begin(), module.begin() + 4), ".FNL");
        // The appended zero lies outside the length given to ReplayerLoad, which is size - 1, the
        // module's length before the push.
        module.push_back(0);
        ReplayerClear();
        // A return of 0 is the success the fixture needs; any other value ends SetUp.
        ASSERT_EQ(ReplayerLoad(module.data(), static_cast<uint32_t>(module.size() - 1)), 0);
    }
    std::vector<uint8_t> module;
};

// The declared arpeggios fill tables 1 and 2 in source order. restart is stored as -128, and the
// unused steps are zero.
TEST_F(ModuleCompilerRoundTrip, ArpeggiosAndTracks) {
    const int8_t minor[16] = {0, 3, 7, -128};
    const int8_t down[16] = {-12, 0};
    EXPECT_EQ(0, std::memcmp(ArpeggioTables[1], minor, 16));
    EXPECT_EQ(0, std::memcmp(ArpeggioTables[2], down, 16));
    // Each entry takes two bytes, the block number and then the transpose as a byte. first is
    // block 0 and second is block 1, in the order they are declared, so "second -5" becomes 1,
    // 0xFB. Track 1 starts at byte 6, track 2 at byte 8, and track 3 at byte 10.
    const uint8_t tracks[] = {0, 0, 1, 0xFB, 0, 0, /**/ 1, 0, /**/ 1, 12, /**/ 0, 0xFD, 0, 0};
    EXPECT_EQ(0, std::memcmp(TrackData, tracks, sizeof tracks));
    // The track fields are counted in bytes of TrackData. Track 0's three entries take 6 bytes.
    // Its loop mark stands before the entry at byte 2. Track 1 has no mark and loops at 0. Track 3
    // begins at byte 10.
    EXPECT_EQ(channels[0].trackLength, 6);
    EXPECT_EQ(channels[0].trackLoop, 2);
    EXPECT_EQ(channels[1].trackLoop, 0);
    EXPECT_EQ(channels[3].track, 10);
}

// Each line takes four bytes: note, instrument, command and value. "arp minor" is command 8 with
// value 1, and "speed 3" is stored as command 1 with value 2. bendup, benddown, slide, cap and
// volume follow as commands 3 to 7. The instruments are numbered from 1 in source order, so "B-5
// once" is 72, 3.
TEST_F(ModuleCompilerRoundTrip, BlockLines) {
    const uint8_t first[] = {49, 1, 8, 1, 0, 0, 1, 2,  50, 2, 3, 200, 0,  0, 4, 7,
                             0,  0, 5, 9, 0, 0, 6, 40, 0,  0, 7, 20,  72, 3, 0, 0};
    EXPECT_EQ(0, std::memcmp(BlockData, first, sizeof first));
    const uint8_t second[] = {34, 1, 0, 0};
    // Blocks lie 64 bytes apart, 16 lines of 4 bytes each, so the second block starts at byte 64.
    // Byte 128 would be the note of a third block's first line.
    EXPECT_EQ(0, std::memcmp(BlockData + 64, second, sizeof second));
    EXPECT_EQ(BlockData[128], 0) << "no third block";
}

// lead is the first instrument, so it sits in slot 0. The envelope field holds 15 bytes, five
// triples; the two triples given fill 6 bytes and the rest are zero. The five vibrato triples run
// 1 to 15 in order. The pitch bend word reads back as signed, -300. A synth's flags byte is 0, and
// delay 3 lands in the table-delay byte.
TEST_F(ModuleCompilerRoundTrip, SynthInstrument) {
    const uint8_t* slot = InstrumentSlots[0];
    EXPECT_EQ(SlotWord(slot, SlotLength), 2);
    const uint8_t envelope[15] = {10, 200, 2, 5, 100, 0};
    EXPECT_EQ(0, std::memcmp(slot + SlotEnvelope, envelope, 15));
    for (uint8_t k = 0; k < 15; ++k) EXPECT_EQ(slot[SlotVibrato + k], k + 1);
    EXPECT_EQ(static_cast<int16_t>(SlotWord(slot, SlotPitchBend)), -300);
    EXPECT_EQ(slot[SlotFlags], 0);
    EXPECT_EQ(slot[SlotTableDelay], 3);
    // sq tiny, a jump to entry 1, then sq, held by a jump to itself at byte 4.
    const uint8_t table[] = {1, 2, 0xFF, 1, 1, 0xFF, 4, 0};
    EXPECT_EQ(0, std::memcmp(slot + SlotSoundTable, table, sizeof table));
}

// A sample instrument has 0x80 in its flags, and its table-delay byte holds the sample number: two
// is 1 and one is 0. "repeat 0 4" is stored in 16-bit words, giving a length of 2. Samples are
// packed in source order: one takes bytes 0 to 5 and two starts at byte 6, whose first byte is 5.
TEST_F(ModuleCompilerRoundTrip, SampleInstruments) {
    const uint8_t* hit = InstrumentSlots[1];
    EXPECT_EQ(hit[SlotFlags], 0x80);
    EXPECT_EQ(hit[SlotTableDelay], 1);
    EXPECT_EQ(SlotWord(hit, SlotRepeatStart), 0);
    EXPECT_EQ(SlotWord(hit, SlotRepeatLength), 2);
    const uint8_t* once = InstrumentSlots[2];
    EXPECT_EQ(once[SlotTableDelay], 0);
    EXPECT_EQ(SlotWord(once, SlotRepeatLength), 1) << "repeat none: shorter than the 3 bytes a voice plays";
    // The fourth slot's envelope byte is 0, which shows that only the three declared instruments
    // were written.
    EXPECT_EQ(InstrumentSlots[3][SlotEnvelope + 1], 0) << "three instruments";
    EXPECT_EQ(SampleLengths[0], 6u);
    EXPECT_EQ(SampleLengths[1], 4u);
    EXPECT_EQ(SampleOffsets[0], 0u);
    EXPECT_EQ(SampleOffsets[1], 6u);
    EXPECT_EQ(replayerState.sampleData[6], 5);
}

// Each waveform has a 256-byte slot, and sq is the first declared, at byte 256. A length=8 square
// of amp 100 has four bytes of +100, then four of -100. The bytes of tiny are stored as written at
// byte 512.
TEST_F(ModuleCompilerRoundTrip, Waveforms) {
    const int8_t square[8] = {100, 100, 100, 100, -100, -100, -100, -100};
    EXPECT_EQ(0, std::memcmp(Waveforms + 256, square, 8));
    EXPECT_EQ(Waveforms[256 + 8], 0) << "the rest of a waveform is zero";
    const int8_t tiny[4] = {1, -2, 3, -4};
    EXPECT_EQ(0, std::memcmp(Waveforms + 512, tiny, 4));
}

}  // namespace
