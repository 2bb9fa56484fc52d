// The decompiler: every module the loader accepts comes back from its source byte for byte, and
// the source says what it can in the language's own words.

#include "tools/decompile/module_decompiler.h"
#include "tools/decompile/waveform_shapes.h"

#include "assets/embedded.h"
#include "paula/block_render.h"
#include "paula/paula_state.h"
#include "replayer/module_loader.h"
#include "tests/fixtures/handmade_module.h"
#include "tests/fixtures/module_builder.h"
#include "tests/fixtures/random_module.h"
#include "tests/fixtures/whole_file.h"
#include "tools/compiler/module_compiler.h"
#include "tools/compiler/sound_shapes.h"
#include "tools/render/song_length.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

const std::string SourceDir = std::string(MORVEX_SOURCE_DIR) + "/";

std::string Decompile(const std::vector<uint8_t>& module) {
    return DecompileModule(module.data(), static_cast<uint32_t>(module.size()), {"a test's module"});
}

std::vector<uint8_t> Compile(const std::string& text, SourceDiagnostics& diagnostics) {
    std::vector<uint8_t> module;
    CompileModule("decompiled", text, module, diagnostics);
    return module;
}

std::vector<uint8_t> CompiledFile(const std::string& path) {
    SourceDiagnostics diagnostics;
    const std::vector<uint8_t> module = Compile(ReadWholeFile(path), diagnostics);
    EXPECT_TRUE(diagnostics.errors.empty()) << path;
    return module;
}

std::vector<uint8_t> FileBytes(const std::string& path) {
    const std::string file = ReadWholeFile(path);
    return {file.begin(), file.end()};
}

// Decompiles, compiles the source and compares; the source compiles without a message.
void ExpectRoundTrip(const std::vector<uint8_t>& module, const std::string& what) {
    ModuleLayout layout;
    ASSERT_EQ(ModuleCheck(module.data(), static_cast<uint32_t>(module.size()), layout), ModuleFault::None) << what;
    const std::string text = Decompile(module);
    SourceDiagnostics diagnostics;
    const std::vector<uint8_t> compiled = Compile(text, diagnostics);
    ASSERT_TRUE(diagnostics.errors.empty()) << what << ": " << diagnostics.errors.front() << "\n" << text;
    EXPECT_TRUE(diagnostics.warnings.empty()) << what << ": " << diagnostics.warnings.front();
    ASSERT_EQ(compiled.size(), module.size()) << what;
    const auto differ = std::mismatch(compiled.begin(), compiled.end(), module.begin());
    EXPECT_TRUE(differ.first == compiled.end())
        << what << ": first differs at byte " << (differ.first - compiled.begin());
}

// The lines of `text` that begin a block line, a statement or a field: the words the compiler reads.
bool HasLine(const std::string& text, const std::string& line) {
    return text.find("\n" + line + "\n") != std::string::npos || text.find("\n" + line + "  #") != std::string::npos;
}

TEST(ModuleDecompiler, TheShowsModuleTheExampleAndTheFixturesComeBack) {
    const std::pair<const char*, std::vector<uint8_t>> modules[] = {
        {"the show's module", {ModuleImage, ModuleImage + ModuleImageBytes}},
        {"the example song", CompiledFile(SourceDir + "docs/example-song.dm2src")},
        {"the handmade fixture", FileBytes(SourceDir + HandmadeModuleFile)},
        {"the handmade module as built", HandmadeModule().Build()},
    };
    for (const auto& [what, module] : modules) ExpectRoundTrip(module, what);
}

// A module compiled from the language comes back in its words: shapes, steps, names, notes.
TEST(ModuleDecompiler, TheExampleSongComesBackInTheLanguagesWords) {
    const std::string text = Decompile(CompiledFile(SourceDir + "docs/example-song.dm2src"));
    const char* const lines[] = {
        "waveform saw64 saw length=64",
        "waveform harm32 harmonics length=32 weights=100,40,20",
        "waveform pulse32w10 pulse length=32 width=10 amp=100",
        "arpeggio major 0 4 7 restart",
        "instrument synth1 synth",
        "  length 32",
        "  delay 2",
        "  table saw64",
        "  envelope 255 230 0, 8 160 0",
        "  table harm32 pulse32w10",
        "  vibrato 1 3 0, 1 6 255",
        "instrument sampled3 sample sample0",
        "  repeat none",
        "  C-2  synth1    speed 6",
        "  E-3  synth2    slide 3",
        "  C-3  synth2    arp major",
        "  ---  --        arp none",
        "# first played by track 3, entry 0",
        "block block4 number=4",
        "track 3",
        "  loop",
        "  block2 7",
    };
    for (const char* line : lines) EXPECT_TRUE(HasLine(text, line)) << line << "\n" << text;
    // The blocks follow the song: the rest that track 3 starts with comes before tune_b, block 3.
    EXPECT_LT(text.find("block block4"), text.find("block block3"));
    for (const char* raw : {"\n  bytes ", "\nfile ", " at=", "\ndata "})
        EXPECT_EQ(text.find(raw), std::string::npos) << raw;
}

std::vector<int8_t> InWaveform(std::vector<int8_t> cycle) {
    cycle.resize(WaveformBytes, 0);
    return cycle;
}

TEST(WaveformShapes, EachShapeIsFoundFromItsBytesAndNothingElseIs) {
    const std::pair<std::vector<int8_t>, std::string> shapes[] = {
        {MakeWave(WaveShape::Saw, 64, 127, 0), "saw length=64"},
        {MakeWave(WaveShape::Square, 32, 110, 0), "square length=32 amp=110"},
        {MakeWave(WaveShape::Pulse, 32, 110, 12), "pulse length=32 width=12 amp=110"},
        {MakeWave(WaveShape::Triangle, 32, 127, 0), "triangle length=32"},
        {MakeWave(WaveShape::Sine, 32, 90, 0), "sine length=32 amp=90"},
        // Mostly zeros, which end before the cycle does.
        {MakeWave(WaveShape::Sine, 256, 1, 0), "sine length=256 amp=1"},
        {MakeHarmonics(64, {100, 50, 30, 18, 10}, 127), "harmonics length=64 weights=100,50,30,18,10"},
        {MakeHarmonics(32, {100, 0, 55, 0, 30, 0, 15}, 127), "harmonics length=32 weights=100,0,55,0,30,0,15"},
    };
    for (const auto& [cycle, words] : shapes) {
        const auto found = FindWaveformShape(InWaveform(cycle), 0);
        ASSERT_TRUE(found) << words;
        EXPECT_EQ(found->words, words);
        EXPECT_EQ(found->length, cycle.size()) << words;
    }
    std::vector<int8_t> drawn = MakeWave(WaveShape::Saw, 32, 127, 0);
    drawn[7] += 1;
    const std::pair<std::vector<int8_t>, uint32_t> others[] = {
        {drawn, 0},
        {{}, 0},                                        // all zero
        {MakeWave(WaveShape::Square, 32, 100, 0), 64},  // followed by zeros, it cannot be 64 bytes of a square
    };
    for (const auto& [cycle, least] : others) EXPECT_FALSE(FindWaveformShape(InWaveform(cycle), least));
}

// Tables and areas a module may hold beyond what its song uses.
struct MadeCase {
    const char* what;
    std::vector<uint8_t> module;
    std::vector<std::string> lines;  // lines the source holds
};

std::vector<uint8_t> Edited(std::vector<uint8_t> module, size_t at, std::vector<uint8_t> bytes) {
    std::copy(bytes.begin(), bytes.end(), module.begin() + static_cast<long>(at));
    return module;
}

std::vector<uint8_t> WithTrailingBytes(std::vector<uint8_t> module, std::vector<uint8_t> bytes) {
    module.insert(module.end(), bytes.begin(), bytes.end());
    return module;
}

TestModule PlayerCode() {
    TestModule m = HandmadeModule();
    m.codeBytes = TagOffsetAfterCode;
    return m;
}

TestModule UnusedParts() {
    TestModule m = HandmadeModule();
    m.blocks.push_back(Block{});
    PutLine(m.blocks.back(), 0, 49, 1);
    m.instruments.push_back(SyntheticInstrument(16, 0, {1, 0xFF, 0}));
    PutEnvelope(m.instruments.back(), 0, 255, 255, 0);
    m.waveforms.resize(m.waveforms.size() + WaveformBytes, 7);
    m.arpeggios[40][0] = 12;
    return m;
}

TestModule UnplayedSampleData() {
    TestModule m = HandmadeModule();
    // Bytes before the first sample, between samples and after the last, and a slot nobody plays.
    m.sampleData.insert(m.sampleData.begin(), 10, 0x55);
    for (uint32_t& offset : m.sampleOffsets) offset += 10;
    m.sampleOffsets[5] = 3;
    m.sampleLengths[5] = 5;
    m.sampleData.resize(m.sampleData.size() + 33, 0x11);
    return m;
}

TestModule EntriesPastTheirTablesEnds() {
    TestModule m = HandmadeModule();
    const int8_t arpeggio[16] = {0, 4, 7, -128, 3, 9, 1};
    std::copy(arpeggio, arpeggio + 16, m.arpeggios[1]);
    // Bytes after the sound table's last jump, and in the byte the loader does not keep.
    m.instruments[0][SlotSoundTable + 20] = 9;
    m.instruments[0][InstrumentRecordBytes - 1] = 5;
    m.lastInstrumentOffset = static_cast<uint16_t>(m.instruments.size() * InstrumentRecordBytes + 40);
    return m;
}

TestModule OddTracks() {
    TestModule m = HandmadeModule();
    m.loops[1] = 5;       // no entry begins there
    m.loops[2] = 0x4000;  // past the track
    m.tracks[3].clear();  // a track of no entries
    return m;
}

// The offset of the first instrument record in a module built by TestModule.
size_t RecordsAt(const TestModule& m) {
    size_t at = m.codeBytes + TracksOffset;
    for (const auto& track : m.tracks) at += track.size() * TrackEntryBytes;
    return at + 4 + m.blocks.size() * BlockBytes + InstrumentOffsetTableBytes;
}

std::vector<MadeCase> MadeCases() {
    const TestModule handmade = HandmadeModule();
    const std::vector<uint8_t> built = handmade.Build();
    TestModule odd = OddTracks();
    std::vector<uint8_t> oddBytes = odd.Build();
    // An odd length for track 0: its last entry loses its transpose, which the next track's first byte follows.
    oddBytes[TrackHeaderOffset + 3] -= 1;
    oddBytes.erase(oddBytes.begin() + static_cast<long>(TracksOffset + handmade.tracks[0].size() * 2 - 1));
    TestModule noisy = HandmadeModule();
    std::fill_n(noisy.waveforms.begin(), 200, 3);
    noisy.arpeggios[0][0] = 12;
    TestModule raw = HandmadeModule();
    PutLine(raw.blocks[1], 3, 90, 200, 9, 5);   // a note past the table, an instrument past the file's, command 9
    PutLine(raw.blocks[1], 5, 0, 2, 0, 17);     // an instrument without a note, a value without a command
    PutLine(raw.blocks[1], 7, 30, 1, 6, 0x47);  // cap with a value past 63
    raw.tracks[0].push_back({250, -100});       // a block past the file's
    TestModule fields = HandmadeModule();
    fields.instruments[0][SlotFlags] = 0x13;          // flag bits the replayer does not read
    fields.instruments[0][SlotRepeatLength + 1] = 3;  // a repeat in a synth instrument
    fields.instruments[1][SlotLength] = 9;            // a length of 2304 words
    // The block data end 10 bytes into the last block, the waveforms 100 bytes into the last one;
    // a module without waveforms at all.
    std::vector<uint8_t> cut = built;
    const size_t blocksAt = RecordsAt(handmade) - InstrumentOffsetTableBytes - handmade.blocks.size() * BlockBytes;
    const size_t wavesAt = RecordsAt(handmade) + handmade.instruments.size() * InstrumentRecordBytes;
    cut = Edited(cut, wavesAt, {0, 0, 2, 100});
    cut.erase(cut.begin() + static_cast<long>(wavesAt + 4 + 2 * WaveformBytes + 100),
              cut.begin() + static_cast<long>(wavesAt + 4 + handmade.waveforms.size()));
    const size_t blockBytes = BlockBytes * (handmade.blocks.size() - 1) + 10;
    cut = Edited(cut, blocksAt - 4, {0, 0, static_cast<uint8_t>(blockBytes >> 8), static_cast<uint8_t>(blockBytes)});
    cut.erase(cut.begin() + static_cast<long>(blocksAt + BlockBytes * (handmade.blocks.size() - 1) + 10),
              cut.begin() + static_cast<long>(blocksAt + BlockBytes * handmade.blocks.size()));
    TestModule silent = HandmadeModule();
    silent.waveforms.clear();
    return {
        {"the tag after the player's code", PlayerCode().Build(), {"code bytes"}},
        {"unused blocks, instruments, waveforms and arpeggios",
         UnusedParts().Build(),
         {"# no track plays it", "# synth6: 32-byte cycles of wave1; rises to 255 at once; no line plays it",
          "arpeggio octave 12"}},
        {"sample data that no instrument plays",
         UnplayedSampleData().Build(),
         {"data bytes 85 85 85 85 85 85 85 85 85 85", "sample sample5 at=3 length=5", "# no instrument plays it"}},
        {"entries past where their tables end",
         EntriesPastTheirTablesEnds().Build(),
         {"arpeggio major 0 4 7 restart 3 9 1"}},
        {"data after the last part the loader reads", WithTrailingBytes(built, {1, 2, 3}), {"data bytes 1 2 3"}},
        {"the unread sample table",
         built,
         {"file "
          "spare=222,173,190,239,222,173,190,239,222,173,190,239,222,173,190,239,222,173,190,239,222,173,190,239,222,"
          "173,190,239,222,173,190,239"}},
        {"tracks of odd length, without entries, looping outside them",
         oddBytes,
         {"track 1 loop=5", "track 2 loop=16384", "track 3 loop=2 length=0"}},
        {"the noise waveform and arpeggio table 0 with bytes of their own", noisy.Build(), {"arpeggio none 12"}},
        {"bytes the language has no words for", raw.Build(), {"  90   200", "  ---  2         0 17", "  250 -100"}},
        {"record fields the language does not write",
         fields.Build(),
         {"  bytes 5 3", "  bytes 38 19", "  bytes 0 9 32"}},
        {"blocks and waveforms cut short",
         cut,
         {"file blocks=" + std::to_string(BlockBytes * (handmade.blocks.size() - 1) + 10), "file waveforms=612"}},
        {"no waveforms at all", silent.Build(), {"file waveforms=0"}},
    };
}

TEST(ModuleDecompiler, EveryPartAFileHoldsComesBack) {
    for (const MadeCase& made : MadeCases()) {
        ExpectRoundTrip(made.module, made.what);
        const std::string text = Decompile(made.module);
        for (const std::string& line : made.lines)
            EXPECT_NE(text.find(line), std::string::npos) << made.what << ": " << line << "\n" << text;
    }
}

struct Heard {
    SongLength song;
    uint64_t hash;  // of one pass's PCM
};

Heard Hear(const std::vector<uint8_t>& module) {
    const LoadedImage image = WithGuardByte(module);
    StartReplayer(image);
    Heard heard{SongMeasure(), 0xCBF29CE484222325ull};
    StartReplayer(image);
    for (uint64_t tick = 0; tick < heard.song.endTick; ++tick) {
        RenderTicks(1);
        const auto* bytes = reinterpret_cast<const uint8_t*>(paulaState.outputBlock);
        for (uint32_t i = 0; i < FramesPerTick * BytesPerFrame; ++i)
            heard.hash = (heard.hash ^ bytes[i]) * 0x100000001B3ull;
    }
    return heard;
}

TEST(ModuleDecompiler, ASourceEditedInOneNoteIsADifferentSongOfTheSameLength) {
    const std::vector<uint8_t> module = CompiledFile(SourceDir + "docs/example-song.dm2src");
    std::string text = Decompile(module);
    const std::string line = "\n  E-3  synth2\n";
    const size_t at = text.find(line);
    ASSERT_NE(at, std::string::npos) << text;
    text.replace(at + 3, 3, "F-3");
    SourceDiagnostics diagnostics;
    const std::vector<uint8_t> edited = Compile(text, diagnostics);
    ASSERT_TRUE(diagnostics.errors.empty()) << diagnostics.errors.front();
    const Heard before = Hear(module), after = Hear(edited);
    EXPECT_TRUE(before.song.loops && after.song.loops);
    EXPECT_EQ(after.song.endTick, before.song.endTick);
    EXPECT_EQ(after.song.loopTick, before.song.loopTick);
    EXPECT_NE(after.hash, before.hash);
}

TEST(ModuleDecompiler, RandomModulesComeBack) {
    for (uint64_t seed = 0; seed < 300; ++seed)
        ExpectRoundTrip(RandomModule(seed), "random module " + std::to_string(seed));
}

}  // namespace
