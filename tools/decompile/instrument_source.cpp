#include "tools/decompile/instrument_source.h"

#include "tools/compiler/language_limits.h"

#include <algorithm>

namespace {

constexpr uint32_t TableBytes = InstrumentRecordBytes - SlotSoundTable;
constexpr uint32_t KeptTableBytes = SlotKeptBytes - SlotSoundTable;
constexpr uint32_t LastJumpTarget = 14;  // a jump's byte n leads to table entry n for n up to 14
constexpr uint32_t EnvelopeEntries = LastEntryIndex / EntryBytes + 1;
// `bytes` lines close to each other are written as one.
constexpr uint32_t BytesGap = 3;

uint32_t Word(const InstrumentRecord& record, uint32_t offset) {
    return static_cast<uint32_t>(record[offset] << 8 | record[offset + 1]);
}

void GiveBytes(SourceInstrument& source, const InstrumentRecord& record, uint32_t from, uint32_t to) {
    source.bytes.push_back({1, from, std::vector<uint8_t>(record.begin() + from, record.begin() + to)});
}

// The fields the record's bytes allow; those that cannot say them are left to `bytes`.
SourceInstrument Fields(const InstrumentRecord& record, const std::string& name, const ModuleNames& names,
                        const std::vector<std::string>& waveformNames, const std::vector<std::string>& sampleNames) {
    SourceInstrument source;
    source.name = name;
    source.line = 1;
    source.isSample = IsSampleInstrument(record);
    std::copy_n(record.begin() + SlotEnvelope, EnvelopeBytes, source.envelope);
    source.envelopeLine = 1;
    std::copy_n(record.begin() + SlotVibrato, EnvelopeBytes, source.vibrato);
    source.pitchBend = static_cast<int16_t>(Word(record, SlotPitchBend));
    if (source.isSample) {
        const uint32_t slot = SampleSlot(record);
        source.sample = sampleNames[slot];
        const uint32_t start = Word(record, SlotRepeatStart);
        const uint32_t words = Word(record, SlotRepeatLength);
        source.repeatLine = 1;
        if (start == 0 && words == 1) {
            source.repeatBytes = 2;
        } else if (2 * words >= RepeatBytesMin && start + 2 * words <= names.sampleBytes[slot]) {
            source.repeatStart = start;
            source.repeatBytes = 2 * words;
        } else {
            source.repeatLine = 0;
            GiveBytes(source, record, SlotRepeatStart, SlotEnvelope);
        }
        return source;
    }
    const uint32_t words = Word(record, SlotLength);
    if (words >= LengthWordsMin && words <= LengthWordsMax) {
        source.lengthWords = words;
        source.lengthLine = 1;
    } else {
        GiveBytes(source, record, SlotLength, SlotLength + 2);
    }
    source.tableDelay = record[SlotTableDelay];
    const auto steps = ReadSoundTable(record);
    const bool named = steps && std::all_of(steps->begin(), steps->end(), [&](const RecordTableStep& step) {
                           return step.jump || step.value < waveformNames.size();
                       });
    if (!named) {
        GiveBytes(source, record, SlotSoundTable, InstrumentRecordBytes);
        return source;
    }
    source.tableLine = 1;
    for (const RecordTableStep& step : *steps)
        source.table.push_back(step.jump ? TableStep{true, "", step.value}
                                         : TableStep{false, waveformNames[step.value], 0});
    return source;
}

// The record the compiler makes of `source`, or nothing when it finds a fault.
std::optional<InstrumentRecord> Build(const SourceInstrument& source, const ModuleNames& names) {
    SourceDiagnostics diagnostics;
    const InstrumentRecord built = BuildInstrument(source, names, diagnostics);
    if (!diagnostics.errors.empty()) return std::nullopt;
    return built;
}

// `bytes` for every byte the fields do not give as the record holds it.
void GiveDifferences(SourceInstrument& source, const InstrumentRecord& built, const InstrumentRecord& record) {
    uint32_t at = 0;
    while (at < InstrumentRecordBytes) {
        if (built[at] == record[at]) {
            ++at;
            continue;
        }
        uint32_t end = at + 1;
        for (uint32_t next = end; next < InstrumentRecordBytes && next < end + BytesGap; ++next)
            if (built[next] != record[next]) end = next + 1;
        GiveBytes(source, record, at, end);
        at = end;
    }
}

std::string Levels(const InstrumentRecord& record) {
    const uint8_t* envelope = record.data() + SlotEnvelope;
    if (envelope[0] == 0) return "silent";
    const uint32_t ticks = (envelope[1] + envelope[0] - 1u) / envelope[0];
    std::string text = "rises to " + std::to_string(envelope[1]) +
                       (ticks <= 1 ? " at once" : " in " + std::to_string(ticks) + " ticks");
    // The envelope stays on an entry of speed 0, and on the fifth.
    uint32_t last = 0;
    while (last + 1 < EnvelopeEntries && envelope[EntryBytes * (last + 1)] != 0) ++last;
    const uint8_t level = envelope[EntryBytes * last + 1];
    if (last == 0) return text;
    return text + (level == 0 ? ", then dies away" : ", then settles at " + std::to_string(level));
}

}  // namespace

bool IsSampleInstrument(const InstrumentRecord& record) { return (record[SlotFlags] & SampleInstrumentFlag) != 0; }

uint32_t SampleSlot(const InstrumentRecord& record) { return record[SlotTableDelay] & (SampleCount - 1); }

std::vector<uint32_t> WaveformBytesNeeded(const std::vector<InstrumentRecord>& records, uint32_t count) {
    std::vector<uint32_t> need(count, 0);
    for (const InstrumentRecord& record : records) {
        const uint32_t words = Word(record, SlotLength);
        if (IsSampleInstrument(record) || words < LengthWordsMin || words > LengthWordsMax) continue;
        if (const auto steps = ReadSoundTable(record))
            for (const RecordTableStep& step : *steps)
                if (!step.jump && step.value < count) need[step.value] = std::max(need[step.value], 2 * words);
    }
    return need;
}

std::optional<std::vector<RecordTableStep>> ReadSoundTable(const InstrumentRecord& record) {
    const uint8_t* table = record.data() + SlotSoundTable;
    if (table[TableBytes - 1] != 0) return std::nullopt;
    uint32_t end = KeptTableBytes;
    while (end > 0 && table[end - 1] == 0) --end;
    std::vector<RecordTableStep> steps;
    std::vector<uint32_t> offsets;
    for (uint32_t at = 0; at < end;) {
        offsets.push_back(at);
        if (table[at] != TableJump) {
            steps.push_back({false, table[at++]});
            continue;
        }
        if (at + 1 >= KeptTableBytes) return std::nullopt;
        steps.push_back({true, table[at + 1]});
        at += 2;
    }
    if (steps.empty() || !steps.back().jump) return std::nullopt;
    for (RecordTableStep& step : steps) {
        if (!step.jump) continue;
        const auto target = std::find(offsets.begin(), offsets.end(), step.value);
        if (target == offsets.end() || step.value > LastJumpTarget) return std::nullopt;
        step.value = static_cast<uint32_t>(target - offsets.begin());
    }
    // A table that ends by holding its last waveform is written without the jump: the compiler adds it.
    const size_t count = steps.size();
    if (count >= 2 && steps[count - 1].value == count - 2 && !steps[count - 2].jump) steps.pop_back();
    return steps;
}

SourceInstrument InstrumentSource(const InstrumentRecord& record, const std::string& name, const ModuleNames& names,
                                  const std::vector<std::string>& waveformNames,
                                  const std::vector<std::string>& sampleNames) {
    SourceInstrument source = Fields(record, name, names, waveformNames, sampleNames);
    auto built = Build(source, names);
    if ((!built || !std::equal(built->begin() + SlotSoundTable, built->end(), record.begin() + SlotSoundTable)) &&
        source.tableLine != 0) {
        // Steps the compiler refuses (jumps that go round, waveforms shorter than the length) or
        // that make other bytes: the table as its bytes.
        source.table.clear();
        source.tableLine = 0;
        GiveBytes(source, record, SlotSoundTable, InstrumentRecordBytes);
        built = Build(source, names);
    }
    if (built) {
        GiveDifferences(source, *built, record);
        if (Build(source, names) == record) return source;
    }
    // Whatever the fields could not say: the whole record as its bytes, the envelope kept as a field.
    SourceInstrument whole = source;
    whole.table.clear();
    whole.tableLine = whole.lengthLine = whole.repeatLine = 0;
    whole.bytes.clear();
    GiveBytes(whole, record, 0, InstrumentRecordBytes);
    return whole;
}

std::string DescribeInstrument(const InstrumentRecord& record, const SourceInstrument& source,
                               const std::vector<std::string>& sampleNames, uint32_t sampleBytes) {
    std::string text;
    if (source.isSample) {
        text = "plays " + sampleNames[SampleSlot(record)] + " (" + std::to_string(sampleBytes) + " bytes)";
        const uint32_t words = Word(record, SlotRepeatLength);
        text += words <= 1 ? " once"
                           : ", then repeats " + std::to_string(2 * words) + " bytes from byte " +
                                 std::to_string(Word(record, SlotRepeatStart));
    } else if (source.tableLine == 0) {
        text = "a sound table given as its bytes, length word " + std::to_string(Word(record, SlotLength));
    } else {
        text = std::to_string(2 * Word(record, SlotLength)) + "-byte cycles";
        std::vector<std::string> waves;
        for (const TableStep& step : source.table)
            if (!step.jump && std::find(waves.begin(), waves.end(), step.waveform) == waves.end())
                waves.push_back(step.waveform);
        for (size_t k = 0; k < waves.size(); ++k) text += (k == 0 ? " of " : ", ") + waves[k];
        if (waves.size() > 1) {
            const uint32_t ticks = record[SlotTableDelay] + 1u;
            text += ticks == 1 ? ", a step every tick" : ", a step every " + std::to_string(ticks) + " ticks";
        }
    }
    text += "; " + Levels(record);
    if (std::any_of(record.begin() + SlotVibrato, record.begin() + SlotPitchBend, [](uint8_t b) { return b != 0; }))
        text += "; vibrato";
    if (source.pitchBend != 0)
        text += source.pitchBend > 0 ? "; bends up " + std::to_string(source.pitchBend) + " a tick"
                                     : "; bends down " + std::to_string(-source.pitchBend) + " a tick";
    return text;
}
