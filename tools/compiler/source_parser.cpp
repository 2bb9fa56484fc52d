#include "tools/compiler/source_parser.h"

#include "replayer/module_format.h"
#include "tools/compiler/language_limits.h"
#include "tools/compiler/layout_statements.h"
#include "tools/compiler/note_names.h"
#include "tools/compiler/sound_shapes.h"
#include "tools/compiler/source_words.h"

#include <cstdint>
#include <optional>
#include <sstream>

namespace {

constexpr uint32_t MaxAmp = 127;
constexpr uint32_t MaxHz = 20000;
constexpr uint32_t LinesPerBlock = BlockBytes / LineBytes;
constexpr uint32_t EntryCount = LastEntryIndex / EntryBytes + 1;
constexpr int32_t SoundByteMin = -128;  // waveforms, samples and data: signed sound
constexpr int32_t SoundByteMax = 127;
constexpr int64_t MaxFileNumber = 0xFFFFFFFF;

struct CommandName {
    const char* name;
    uint8_t command;
    int32_t min;
    int32_t max;
};
constexpr CommandName Commands[] = {
    {"speed", CommandSpeed, 1, 15},  {"bendup", CommandBendUp, 0, 255}, {"benddown", CommandBendDown, 0, 255},
    {"slide", CommandSlide, 0, 255}, {"cap", CommandVolumeCap, 0, 63},  {"volume", CommandVolume, 0, 63},
};

// A UTF-8 byte-order mark, which some editors put at the start of a file.
constexpr char ByteOrderMark[] = "\xEF\xBB\xBF";

// The statements whose bytes may run over the lines after them, up to "end".
enum class ByteStatement : uint8_t { Waveform, Sample, Data, Code };

int32_t ByteMin(ByteStatement kind) { return kind == ByteStatement::Code ? 0 : SoundByteMin; }
int32_t ByteMax(ByteStatement kind) { return kind == ByteStatement::Code ? FileByteMax : SoundByteMax; }

std::vector<int8_t> Signed(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

std::vector<int8_t> ParseWaveShape(Parser& p, const Tokens& t) {
    const std::string& shape = t[2];
    Options options(p, t, 3);
    const uint32_t length = options.Get("length", 2, WaveformBytes, std::nullopt, " bytes");
    std::vector<int8_t> bytes;
    if (shape == "harmonics") {
        const auto weights = options.List("weights", 0, 100);
        if (!weights) p.Error("missing weights=");
        const uint32_t amp = options.Get("amp", 1, MaxAmp, MaxAmp);
        bytes = MakeHarmonics(length, weights.value_or(std::vector<uint32_t>{}), amp);
    } else if (shape == "pulse") {
        const uint32_t width = options.Get("width", 1, length - 1, std::nullopt);
        bytes = MakeWave(WaveShape::Pulse, length, options.Get("amp", 1, MaxAmp, MaxAmp), width);
    } else {
        const std::pair<const char*, WaveShape> shapes[] = {{"sine", WaveShape::Sine},
                                                            {"triangle", WaveShape::Triangle},
                                                            {"saw", WaveShape::Saw},
                                                            {"square", WaveShape::Square}};
        bool known = false;
        for (const auto& [name, kind] : shapes) {
            if (shape == name) {
                bytes = MakeWave(kind, length, options.Get("amp", 1, MaxAmp, MaxAmp), 0);
                known = true;
            }
        }
        if (!known) {
            p.Error("unknown waveform shape '" + shape + "' (sine, triangle, saw, square, pulse, harmonics, bytes)");
            return bytes;
        }
    }
    options.ReportUnknown();
    return bytes;
}

std::vector<int8_t> ParseSampleShape(Parser& p, const Tokens& t) {
    const std::string& shape = t[2];
    Options options(p, t, 3);
    std::vector<int8_t> bytes;
    if (shape == "drum") {
        DrumShape drum{};
        drum.length = options.Get("length", SampleBytesMin, SampleBytesMax, std::nullopt);
        drum.decay = options.Get("decay", 0, SampleBytesMax, std::nullopt);
        drum.tone = options.Get("tone", 0, MaxHz, 0);
        drum.toneEnd = options.Get("to", 0, MaxHz, drum.tone);
        drum.sweep = options.Get("sweep", 0, SampleBytesMax, 0);
        drum.noise = options.Get("noise", 0, 100, 0);
        drum.highpass = options.Get("highpass", 0, MaxHz, 0);
        drum.amp = options.Get("amp", 1, MaxAmp, MaxAmp);
        bytes = MakeDrum(drum);
    } else if (shape == "pluck") {
        PluckShape pluck{};
        pluck.length = options.Get("length", SampleBytesMin, SampleBytesMax, std::nullopt);
        pluck.cycle = options.Get("cycle", 2, WaveformBytes, std::nullopt);
        pluck.decay = options.Get("decay", 1, SampleBytesMax, std::nullopt);
        pluck.harmonics = options.Get("harmonics", 1, 32, 8);
        pluck.amp = options.Get("amp", 1, MaxAmp, MaxAmp);
        if (pluck.length % pluck.cycle != 0) {
            p.Error("a pluck's length must be a whole number of cycles");
            return bytes;
        }
        bytes = MakePluck(pluck);
    } else {
        p.Error("unknown sample shape '" + shape + "' (drum, pluck, bytes)");
        return bytes;
    }
    options.ReportUnknown();
    return bytes;
}

// The checks of a statement's bytes, whether given on its line or on the lines after it; errors
// are reported at the statement's line.
void AddWaveform(Parser& p, int line, SourceWaveform wave) {
    if (wave.bytes.size() > WaveformBytes || wave.bytes.size() < 2 || wave.bytes.size() % 2 != 0)
        return SourceError(
            p.diagnostics, line,
            "a waveform holds an even number of bytes from 2 to 256, not " + std::to_string(wave.bytes.size()));
    p.source.waveforms.push_back(std::move(wave));
}

void AddSample(Parser& p, int line, SourceSample sample) {
    if (sample.bytes.size() > SampleBytesMax || sample.bytes.size() < SampleBytesMin || sample.bytes.size() % 2 != 0)
        return SourceError(p.diagnostics, line,
                           "a sample holds an even number of bytes from " + std::to_string(SampleBytesMin) + " to " +
                               std::to_string(SampleBytesMax) + ", not " + std::to_string(sample.bytes.size()));
    p.source.samples.push_back(std::move(sample));
}

void AddData(Parser& p, int line, std::vector<int8_t> bytes) {
    if (bytes.empty()) return SourceError(p.diagnostics, line, "data holds at least one byte");
    p.source.samples.push_back(SourceSample{"", line, false, 0, 0, std::move(bytes)});
}

// A statement whose bytes follow on the lines up to its "end".
struct ByteBody {
    ByteStatement kind = ByteStatement::Code;
    std::string name;
    int line = 0;
    std::vector<uint8_t> bytes;
};

void AddByteStatement(Parser& p, ByteBody body) {
    switch (body.kind) {
        case ByteStatement::Waveform:
            return AddWaveform(p, body.line, SourceWaveform{body.name, body.line, Signed(body.bytes)});
        case ByteStatement::Sample:
            return AddSample(p, body.line, SourceSample{body.name, body.line, false, 0, 0, Signed(body.bytes)});
        case ByteStatement::Data:
            return AddData(p, body.line, Signed(body.bytes));
        case ByteStatement::Code:
            return AddCode(p, body.line, std::move(body.bytes));
    }
}

void ParseWaveform(Parser& p, const Tokens& t) {
    if (t.size() < 3) return p.Error("expected: waveform NAME SHAPE ...");
    if (!p.Name(t[1], "waveform")) return;
    // The built-in noise waveform takes only bytes of its own: its first 64 are noise when it plays.
    if (t[1] == "noise" && t[2] != "bytes") return p.Error("waveform noise is already built in");
    const size_t errors = p.diagnostics.errors.size();
    SourceWaveform wave{t[1], p.line,
                        t[2] == "bytes" ? Signed(p.ByteList(t, 3, SoundByteMin, SoundByteMax)) : ParseWaveShape(p, t)};
    if (p.diagnostics.errors.size() != errors) return;  // its size would only repeat the fault
    AddWaveform(p, p.line, std::move(wave));
}

void ParsePlacedSample(Parser& p, const Tokens& t, SourceSample& sample) {
    Options options(p, t, 2);
    sample.placed = true;
    for (const auto& [key, value] : {std::pair{"at", &sample.at}, std::pair{"length", &sample.length}}) {
        const std::string* text = options.Find(key);
        if (text == nullptr) {
            p.Error(std::string("missing ") + key + "=");
            continue;
        }
        *value = static_cast<uint32_t>(p.Number(*text, 0, MaxFileNumber, key).value_or(0));
    }
    options.ReportUnknown();
}

void ParseSample(Parser& p, const Tokens& t) {
    if (t.size() < 3) return p.Error("expected: sample NAME SHAPE ...");
    if (!p.Name(t[1], "sample")) return;
    const size_t errors = p.diagnostics.errors.size();
    SourceSample sample{t[1], p.line, false, 0, 0, {}};
    if (t[2].find('=') != std::string::npos) {
        ParsePlacedSample(p, t, sample);
        if (p.diagnostics.errors.size() == errors) p.source.samples.push_back(std::move(sample));
        return;
    }
    sample.bytes = t[2] == "bytes" ? Signed(p.ByteList(t, 3, SoundByteMin, SoundByteMax)) : ParseSampleShape(p, t);
    if (p.diagnostics.errors.size() != errors) return;
    AddSample(p, p.line, std::move(sample));
}

void ParseArpeggio(Parser& p, const Tokens& t) {
    if (t.size() < 3) return p.Error("expected: arpeggio NAME OFFSET ...");
    if (!p.Name(t[1], "arpeggio")) return;
    SourceArpeggio arp{t[1], p.line, {}};
    for (size_t i = 2; i < t.size(); ++i) {
        if (t[i] == "restart") {
            if (i == 2) return p.Error("an arpeggio cannot begin with restart");
            arp.bytes.push_back(ArpeggioRestart);
            // The restart byte is an offset of -128 where it stands first: there it does not restart.
        } else if (const auto v = p.Number(t[i], i == 2 ? -128 : -127, 127, "an arpeggio offset")) {
            arp.bytes.push_back(static_cast<uint8_t>(*v));
        }
    }
    if (arp.bytes.size() > ArpeggioTableBytes) return p.Error("an arpeggio holds at most 16 steps");
    p.source.arpeggios.push_back(std::move(arp));
}

// "S L H, S L H, ..." into up to five entries of three bytes.
void ParseEntries(Parser& p, const Tokens& t, uint8_t* entries, const std::string& what) {
    std::string joined;
    for (size_t i = 1; i < t.size(); ++i) joined += t[i] + " ";
    std::istringstream groups(joined);
    uint32_t count = 0;
    for (std::string group; std::getline(groups, group, ',');) {
        const Tokens values = SplitWords(group);
        if (values.size() != 3 || count == EntryCount)
            return p.Error(what + " takes one to five entries of three numbers, separated by commas");
        for (uint32_t k = 0; k < 3; ++k)
            entries[3 * count + k] = static_cast<uint8_t>(p.Number(values[k], 0, 255, what).value_or(0));
        ++count;
    }
    if (count == 0) p.Error(what + " takes one to five entries of three numbers, separated by commas");
}

void ParseTable(Parser& p, const Tokens& t, SourceInstrument& instrument) {
    instrument.tableLine = p.line;
    for (size_t i = 1; i < t.size(); ++i) {
        if (t[i] == "jump") {
            if (i + 1 == t.size()) return p.Error("jump needs the entry it goes on at");
            const auto target = p.Number(t[++i], 0, 255, "a jump's entry");
            instrument.table.push_back({true, "", static_cast<uint32_t>(target.value_or(0))});
        } else if (p.Name(t[i], "waveform")) {
            instrument.table.push_back({false, t[i], 0});
        }
    }
}

// "bytes OFFSET V ...": record bytes as the file holds them.
void ParseRecordBytes(Parser& p, const Tokens& t, SourceInstrument& instrument) {
    const auto offset = p.Number(t[1], 0, InstrumentRecordBytes - 1, "a record offset");
    if (!offset) return;
    RecordBytes bytes{p.line, static_cast<uint32_t>(*offset), p.ByteList(t, 2, 0, FileByteMax)};
    if (bytes.offset + bytes.values.size() > InstrumentRecordBytes)
        return p.Error("the bytes run from " + std::to_string(bytes.offset) + " past the record's " +
                       std::to_string(InstrumentRecordBytes) + " bytes");
    instrument.bytes.push_back(std::move(bytes));
}

void ParseInstrumentField(Parser& p, const Tokens& t, SourceInstrument& instrument) {
    const std::string& field = t[0];
    if (field == "envelope") {
        instrument.envelopeLine = p.line;
        return ParseEntries(p, t, instrument.envelope, "envelope");
    }
    if (field == "vibrato") return ParseEntries(p, t, instrument.vibrato, "vibrato");
    if (field == "pitchbend" && t.size() == 2) {
        instrument.pitchBend = static_cast<int16_t>(p.Number(t[1], -32768, 32767, "pitchbend").value_or(0));
        return;
    }
    if (field == "bytes" && t.size() >= 3) return ParseRecordBytes(p, t, instrument);
    if (instrument.isSample) {
        if (field == "repeat" && t.size() == 2 && t[1] == "none") {
            instrument.repeatLine = p.line;
            instrument.repeatBytes = 2;  // shorter than 3 bytes: the voice stops at the sample's end
            return;
        }
        if (field == "repeat" && t.size() == 3) {
            instrument.repeatLine = p.line;
            instrument.repeatStart = static_cast<uint32_t>(p.Number(t[1], 0, 65535, "repeat start").value_or(0));
            instrument.repeatBytes = static_cast<uint32_t>(
                p.Number(t[2], RepeatBytesMin, RepeatBytesMax, "repeat length").value_or(RepeatBytesMin));
            if (instrument.repeatBytes % 2 != 0) p.Error("a repeat length is an even number of bytes");
            return;
        }
        return p.Error("a sample instrument has envelope, vibrato, pitchbend and repeat START BYTES (or repeat none)");
    }
    if (field == "length" && t.size() == 2) {
        instrument.lengthLine = p.line;
        instrument.lengthWords = static_cast<uint32_t>(
            p.Number(t[1], LengthWordsMin, LengthWordsMax, "length", " words (a word is 2 bytes of the waveform)")
                .value_or(LengthWordsMin));
        return;
    }
    if (field == "delay" && t.size() == 2) {
        instrument.tableDelay = static_cast<uint32_t>(p.Number(t[1], 0, 255, "delay").value_or(0));
        return;
    }
    if (field == "table" && t.size() >= 2) return ParseTable(p, t, instrument);
    p.Error("a synth instrument has length, delay, table, envelope, vibrato and pitchbend");
}

// A word that is a number stands for the file's byte itself.
bool IsNumber(const std::string& word) { return ToInteger(word).has_value(); }

void ParseCommand(Parser& p, const Tokens& t, SourceLine& line) {
    if (IsNumber(t[2])) {
        line.commandNumber = true;
        line.command = static_cast<uint8_t>(p.Number(t[2], 0, 255, "a command byte").value_or(0));
        line.parameter = static_cast<uint8_t>(p.Number(t[3], 0, 255, "a command's value").value_or(0));
        return;
    }
    if (t[2] == "arp") {
        line.command = CommandArpeggio;
        if (p.Name(t[3], "arpeggio")) line.arpeggio = t[3];
        return;
    }
    for (const CommandName& c : Commands) {
        if (t[2] != c.name) continue;
        line.command = c.command;
        const auto value = p.Number(t[3], c.min, c.max, t[2]).value_or(c.min);
        line.parameter = static_cast<uint8_t>(c.command == CommandSpeed ? value - 1 : value);
        return;
    }
    p.Error("unknown command '" + t[2] + "' (speed, bendup, benddown, slide, cap, volume, arp)");
}

void ParseBlockLine(Parser& p, const Tokens& t, SourceBlock& block) {
    // A line in error still counts, so that the block's count of lines stays right.
    SourceLine& line = block.lines.emplace_back();
    line.line = p.line;
    if (t.size() != 2 && t.size() != 4) return p.Error("a block line is NOTE INSTRUMENT [COMMAND VALUE]");
    if (IsNumber(t[0])) {
        line.noteNumber = true;
        line.note = static_cast<uint8_t>(p.Number(t[0], 0, 255, "a note number").value_or(0));
    } else if (const auto note = ParseNoteName(t[0])) {
        line.note = *note;
    } else {
        return p.Error("'" + t[0] + "' is not a note (C-0 to B-5, with # for sharps, or ---)");
    }
    if (IsNumber(t[1])) {
        line.instrumentNumber = static_cast<uint8_t>(p.Number(t[1], 0, 255, "an instrument number").value_or(0));
    } else if (t[1] != "--" && p.Name(t[1], "instrument")) {
        line.instrument = t[1];
    }
    if (t.size() == 4) ParseCommand(p, t, line);
}

void ParseTrackLine(Parser& p, const Tokens& t, SourceTrack& track) {
    if (t.size() == 1 && t[0] == "loop") {
        if (track.loopLine != 0) return p.Error("a track has one loop mark");
        if (track.loopBytes) return p.Error("a track with loop= has no loop mark");
        track.loopLine = p.line;
        track.loopEntry = static_cast<uint32_t>(track.entries.size());
        return;
    }
    SourceTrackEntry entry{p.line, "", std::nullopt, 0};
    if (t.size() <= 2 && IsNumber(t[0])) {
        entry.blockNumber = static_cast<uint8_t>(p.Number(t[0], 0, BlockCount - 1, "a block number").value_or(0));
    } else if (t.size() > 2 || !p.Name(t[0], "block")) {
        return p.Error("a track line is BLOCK [TRANSPOSE], or loop");
    } else {
        entry.block = t[0];
    }
    if (t.size() == 2) entry.transpose = static_cast<int32_t>(p.Number(t[1], -128, 127, "a transpose").value_or(0));
    track.entries.push_back(entry);
}

// The statement being filled in by the lines up to its "end".
// Broken: a statement whose first line was in error; its lines up to "end" are skipped, so that
// one mistake gives one message.
enum class Open : uint8_t { None, Instrument, Block, Track, Bytes, Broken };

struct State {
    Open open = Open::None;
    int openLine = 0;
    size_t errorsAtOpen = 0;  // errors before the open statement began
    SourceInstrument instrument;
    SourceBlock block;
    uint32_t track = 0;
    ByteBody bytes;
};

// Reports a statement's first line in error and skips the lines up to its "end".
void BeginBroken(Parser& p, State& s, const std::string& message) {
    p.Error(message);
    s.open = Open::Broken;
}

// "waveform NAME bytes", "sample NAME bytes", "data bytes" or "code bytes" with nothing after it:
// the bytes follow on the next lines.
bool BeginByteBody(Parser& p, const Tokens& t, State& s) {
    const std::string& keyword = t[0];
    const bool named = keyword == "waveform" || keyword == "sample";
    if (t.size() != (named ? 3u : 2u) || t.back() != "bytes") return false;
    if (named && !p.Name(t[1], keyword)) return false;
    s.bytes.kind = keyword == "waveform" ? ByteStatement::Waveform
                   : keyword == "sample" ? ByteStatement::Sample
                   : keyword == "data"   ? ByteStatement::Data
                                         : ByteStatement::Code;
    s.bytes.name = named ? t[1] : "";
    s.bytes.line = p.line;
    s.bytes.bytes.clear();
    s.open = Open::Bytes;
    return true;
}

void Begin(Parser& p, const Tokens& t, State& s) {
    const std::string& keyword = t[0];
    s.openLine = p.line;
    if (keyword == "waveform" || keyword == "sample" || keyword == "data" || keyword == "code")
        if (BeginByteBody(p, t, s) || p.diagnostics.errors.size() != s.errorsAtOpen) return;
    if (keyword == "waveform") return ParseWaveform(p, t);
    if (keyword == "sample") return ParseSample(p, t);
    if (keyword == "data" || keyword == "code") {
        if (t.size() < 3 || t[1] != "bytes") return p.Error("expected: " + keyword + " bytes V ...");
        const ByteStatement kind = keyword == "code" ? ByteStatement::Code : ByteStatement::Data;
        std::vector<uint8_t> bytes = p.ByteList(t, 2, ByteMin(kind), ByteMax(kind));
        if (p.diagnostics.errors.size() != s.errorsAtOpen) return;
        return AddByteStatement(p, ByteBody{kind, "", p.line, std::move(bytes)});
    }
    if (keyword == "arpeggio") return ParseArpeggio(p, t);
    if (keyword == "file") return ParseFileStatement(p, t);
    if (keyword == "instrument") {
        const bool synth = t.size() == 3 && t[2] == "synth";
        const bool sample = t.size() == 4 && t[2] == "sample";
        if (!synth && !sample)
            return BeginBroken(p, s, "expected: instrument NAME synth, or instrument NAME sample SAMPLE");
        s.open = Open::Instrument;
        s.instrument = SourceInstrument{};
        s.instrument.name = p.Name(t[1], "instrument") ? t[1] : "";
        s.instrument.line = p.line;
        s.instrument.isSample = sample;
        if (sample && p.Name(t[3], "sample")) s.instrument.sample = t[3];
        return;
    }
    if (keyword == "block") {
        if (t.size() == 1) return BeginBroken(p, s, "expected: block NAME");
        if (t.size() > 3 || (t.size() == 3 && t[2].rfind("number=", 0) != 0))
            return BeginBroken(p, s, "expected: block NAME, or block NAME number=N");
        s.open = Open::Block;
        s.block = SourceBlock{p.Name(t[1], "block") ? t[1] : "", p.line, std::nullopt, {}};
        if (t.size() == 3)
            s.block.number = static_cast<uint32_t>(p.Number(t[2].substr(7), 0, BlockCount - 1, "number").value_or(0));
        return;
    }
    if (keyword == "track") {
        if (t.size() < 2) return BeginBroken(p, s, "expected: track 0, 1, 2 or 3");
        const auto number = p.Number(t[1], 0, 3, "a track number");
        if (!number) {
            s.open = Open::Broken;
            return;
        }
        s.open = Open::Track;
        s.track = static_cast<uint32_t>(*number);
        if (p.source.tracks[s.track].line != 0) p.Error("track " + t[1] + " is given twice");
        SourceTrack& track = p.source.tracks[s.track] = SourceTrack{p.line, {}, 0, 0, std::nullopt, std::nullopt};
        Options options(p, t, 2);
        if (options.Find("loop") != nullptr) track.loopBytes = static_cast<uint16_t>(options.Get("loop", 0, 0xFFFF, 0));
        if (options.Find("length") != nullptr)
            track.lengthBytes = static_cast<uint16_t>(options.Get("length", 0, TrackDataBytes, 0));
        options.ReportUnknown();
        return;
    }
    p.Error("unknown statement '" + keyword +
            "' (waveform, sample, data, arpeggio, instrument, block, track, code, file)");
}

void Finish(Parser& p, State& s) {
    // An instrument with a faulty line is left out: what its checks would say repeats that fault.
    if (s.open == Open::Instrument && p.diagnostics.errors.size() != s.errorsAtOpen)
        p.source.brokenNames.insert(s.instrument.name);
    else if (s.open == Open::Instrument && !s.instrument.name.empty())
        p.source.instruments.push_back(s.instrument);
    if (s.open == Open::Block && !s.block.name.empty()) {
        if (s.block.lines.size() != LinesPerBlock)
            SourceError(
                p.diagnostics, s.block.line,
                "block " + s.block.name + " has " + std::to_string(s.block.lines.size()) + " lines; a block has 16");
        p.source.blocks.push_back(s.block);
    }
    if (s.open == Open::Track && p.source.tracks[s.track].entries.empty() &&
        p.source.tracks[s.track].lengthBytes != uint16_t{0})
        SourceError(p.diagnostics, s.openLine, "track " + std::to_string(s.track) + " has no blocks");
    if (s.open == Open::Bytes && p.diagnostics.errors.size() != s.errorsAtOpen)
        p.source.brokenNames.insert(s.bytes.name);
    else if (s.open == Open::Bytes)
        AddByteStatement(p, std::move(s.bytes));
    s.open = Open::None;
}

void Continue(Parser& p, const Tokens& t, State& s) {
    if (t.size() == 1 && t[0] == "end") return Finish(p, s);
    switch (s.open) {
        case Open::Instrument:
            return ParseInstrumentField(p, t, s.instrument);
        case Open::Block:
            return ParseBlockLine(p, t, s.block);
        case Open::Track:
            return ParseTrackLine(p, t, p.source.tracks[s.track]);
        case Open::Bytes: {
            const std::vector<uint8_t> bytes = p.ByteList(t, 0, ByteMin(s.bytes.kind), ByteMax(s.bytes.kind));
            s.bytes.bytes.insert(s.bytes.bytes.end(), bytes.begin(), bytes.end());
            return;
        }
        case Open::None:
        case Open::Broken:
            return;
    }
}

// A missing "end" is reported at the statement's first line; the statement itself is sound.
void MissingEnd(Parser& p, State& s, const std::string& message) {
    const size_t before = p.diagnostics.errors.size();
    SourceError(p.diagnostics, s.openLine, message);
    s.errorsAtOpen += p.diagnostics.errors.size() - before;
}

// A line that begins another statement while one is open: its "end" is missing.
bool StartsAnotherStatement(const Tokens& t, const State& s) {
    return s.open != Open::None && t.size() >= 2 && IsStatementWord(t[0]);
}

void ParseLine(Parser& p, const Tokens& t, State& s) {
    for (const std::string& word : t) {
        if (word[0] != ';') continue;
        // The line still counts in a block, so that the block's count of lines stays right.
        if (s.open == Open::Block) s.block.lines.emplace_back().line = p.line;
        return p.Error("';' does not start a comment: comments start with '#'");
    }
    if (StartsAnotherStatement(t, s)) {
        if (s.open != Open::Broken)
            MissingEnd(p, s, "no 'end' closes this statement before line " + std::to_string(p.line));
        Finish(p, s);
    }
    if (s.open != Open::None) return Continue(p, t, s);
    if (t.size() == 1 && t[0] == "end") return p.Error("'end' without an instrument, block or track to close");
    s.errorsAtOpen = p.diagnostics.errors.size();
    Begin(p, t, s);
    if (p.diagnostics.errors.size() == s.errorsAtOpen) return;
    if (t.size() >= 2) p.source.brokenNames.insert(t[1]);
    if (t[0] == "track") p.source.brokenTrack = true;
}

}  // namespace

void ParseModuleSource(const std::string& text, ModuleSource& source, SourceDiagnostics& diagnostics) {
    Parser parser{source, diagnostics};
    State state;
    const bool marked = text.rfind(ByteOrderMark, 0) == 0;
    std::istringstream in(marked ? text.substr(sizeof ByteOrderMark - 1) : text);
    for (std::string raw; std::getline(in, raw);) {
        ++parser.line;
        const Tokens tokens = SplitWords(raw);
        if (!tokens.empty()) ParseLine(parser, tokens, state);
    }
    source.lastLine = parser.line;
    if (state.open != Open::None) {
        if (state.open != Open::Broken) MissingEnd(parser, state, "no 'end' closes this statement");
        Finish(parser, state);
    }
}
