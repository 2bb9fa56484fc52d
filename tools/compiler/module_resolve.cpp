#include "tools/compiler/module_resolve.h"

#include "tools/compiler/module_names.h"

#include <algorithm>

namespace {

constexpr uint32_t MaxWaveforms = WaveformCount - 1;
constexpr uint32_t MaxArpeggios = ArpeggioTableCount - 1;

// Declares the names of `items` from number `first` on; reports the first item past `limit`.
template <typename Item>
void DeclareAll(NameTable& table, const std::vector<Item>& items, uint32_t first, uint32_t limit,
                SourceDiagnostics& diagnostics) {
    for (size_t i = 0; i < items.size(); ++i) {
        if (i == limit) {
            SourceError(diagnostics, items[i].line,
                        "more than " + std::to_string(limit) + " " + table.kind + "s: the replayer's table is full");
            return;
        }
        DeclareName(table, items[i].name, first + static_cast<uint32_t>(i), items[i].line, diagnostics);
    }
}

// Splits off the item that gives a built-in its bytes (the noise waveform, the arpeggio none): the
// others are numbered after the built-in. A built-in given twice is reported.
template <typename Item>
std::vector<Item> WithoutBuiltIn(const std::vector<Item>& items, const std::string& builtIn, const Item*& given,
                                 const std::string& kind, SourceDiagnostics& diagnostics) {
    std::vector<Item> others;
    given = nullptr;
    for (const Item& item : items) {
        if (item.name != builtIn) {
            others.push_back(item);
        } else if (given != nullptr) {
            SourceError(diagnostics, item.line,
                        kind + " " + builtIn + " is already given at line " + std::to_string(given->line));
        } else {
            given = &item;
        }
    }
    return others;
}

// An area the `file` statement cuts short: only the last item may lose bytes (or all of them).
void CutArea(std::vector<uint8_t>& area, std::optional<uint32_t> bytes, uint32_t itemBytes, int line,
             const std::string& what, SourceDiagnostics& diagnostics) {
    if (!bytes) return;
    const auto size = static_cast<uint32_t>(area.size());
    if (*bytes > size || *bytes + itemBytes < size) {
        const uint32_t least = size < itemBytes ? 0 : size - itemBytes;
        SourceError(diagnostics, line,
                    what + "=" + std::to_string(*bytes) + " may only cut the last " + what.substr(0, what.size() - 1) +
                        " short: from " + std::to_string(least) + " to " + std::to_string(size) + " bytes here");
        return;
    }
    area.resize(*bytes);
}

void PlaceWaveforms(const ModuleSource& source, const std::vector<SourceWaveform>& waves, const SourceWaveform* noise,
                    ModuleNames& names, ModuleParts& parts, SourceDiagnostics& diagnostics) {
    names.waveformBytes.assign(1, NoiseBytes);
    const size_t count = std::min<size_t>(waves.size(), MaxWaveforms);
    parts.waveforms.assign((count + 1) * WaveformBytes, 0);
    if (noise != nullptr) {
        std::copy(noise->bytes.begin(), noise->bytes.end(), parts.waveforms.begin());
        names.waveformBytes[0] = std::max<uint32_t>(NoiseBytes, static_cast<uint32_t>(noise->bytes.size()));
    }
    for (size_t w = 0; w < count; ++w) {
        const auto& bytes = waves[w].bytes;
        std::copy(bytes.begin(), bytes.end(), parts.waveforms.begin() + static_cast<long>((w + 1) * WaveformBytes));
        names.waveformBytes.push_back(static_cast<uint32_t>(bytes.size()));
    }
    CutArea(parts.waveforms, source.layout.waveformBytes, WaveformBytes, source.layout.waveformBytesLine, "waveforms",
            diagnostics);
}

// Samples take the slots in order; data only adds to the sample data.
void DeclareSamples(const ModuleSource& source, ModuleNames& names, SourceDiagnostics& diagnostics) {
    uint32_t slot = 0;
    for (const SourceSample& sample : source.samples) {
        if (sample.name.empty()) continue;
        if (slot == SampleCount) {
            SourceError(diagnostics, sample.line, "more than 8 samples: the replayer's table is full");
            return;
        }
        DeclareName(names.samples, sample.name, slot++, sample.line, diagnostics);
    }
}

void PlaceSamples(const ModuleSource& source, ModuleNames& names, ModuleParts& parts) {
    uint32_t slot = 0;
    for (const SourceSample& sample : source.samples) {
        const auto at = static_cast<uint32_t>(parts.sampleData.size());
        parts.sampleData.insert(parts.sampleData.end(), sample.bytes.begin(), sample.bytes.end());
        if (sample.name.empty() || slot == SampleCount) continue;
        parts.sampleOffsets[slot] = sample.placed ? sample.at : at;
        parts.sampleLengths[slot] = sample.placed ? sample.length : static_cast<uint32_t>(sample.bytes.size());
        names.sampleBytes.push_back(parts.sampleLengths[slot]);
        ++slot;
    }
}

void PlaceArpeggios(const std::vector<SourceArpeggio>& arps, const SourceArpeggio* none, ModuleParts& parts) {
    if (none != nullptr) std::copy(none->bytes.begin(), none->bytes.end(), parts.arpeggios[0]);
    for (size_t a = 0; a < arps.size() && a < MaxArpeggios; ++a)
        std::copy(arps[a].bytes.begin(), arps[a].bytes.end(), parts.arpeggios[a + 1]);
}

// Blocks are numbered in order, or each by its number=: then every block must have one, each
// number once, from 0 on.
std::vector<uint32_t> BlockNumbers(const ModuleSource& source, SourceDiagnostics& diagnostics) {
    const size_t count = std::min<size_t>(source.blocks.size(), BlockCount);
    std::vector<uint32_t> numbers(count);
    const bool numbered = std::any_of(source.blocks.begin(), source.blocks.end(),
                                      [](const SourceBlock& block) { return block.number.has_value(); });
    std::vector<const SourceBlock*> owner(BlockCount, nullptr);
    for (size_t b = 0; b < count; ++b) {
        const SourceBlock& block = source.blocks[b];
        numbers[b] = static_cast<uint32_t>(b);
        if (!numbered) continue;
        if (!block.number) {
            SourceError(diagnostics, block.line,
                        "block " + block.name + " has no number=, but other blocks have one: give it to all or none");
            continue;
        }
        numbers[b] = *block.number;
        if (*block.number >= count) {
            SourceError(diagnostics, block.line,
                        "block numbers run from 0 to " + std::to_string(count - 1) + ", one for each block, not " +
                            std::to_string(*block.number));
        } else if (owner[*block.number] != nullptr) {
            SourceError(diagnostics, block.line,
                        "block number " + std::to_string(*block.number) + " is already block " +
                            owner[*block.number]->name + "'s (line " + std::to_string(owner[*block.number]->line) +
                            ")");
        } else {
            owner[*block.number] = &block;
        }
    }
    return numbers;
}

void PlaceBlocks(const ModuleSource& source, const std::vector<uint32_t>& numbers, const ModuleNames& names,
                 ModuleParts& parts, SourceDiagnostics& diagnostics) {
    parts.blocks.assign(numbers.size() * BlockBytes, 0);
    for (size_t b = 0; b < numbers.size(); ++b) {
        if (numbers[b] >= numbers.size()) continue;
        const auto& lines = source.blocks[b].lines;
        for (size_t l = 0; l < lines.size(); ++l) {
            const SourceLine& line = lines[l];
            uint8_t instrument = line.instrumentNumber.value_or(0);
            if (!line.instrument.empty())
                instrument = static_cast<uint8_t>(
                    LookUpName(names.instruments, line.instrument, line.line, diagnostics).value_or(0));
            if (!line.instrument.empty() && line.note == 0)
                SourceWarning(diagnostics, line.line, "an instrument without a note is ignored");
            uint8_t parameter = line.parameter;
            if (line.command == CommandArpeggio && !line.commandNumber)
                parameter = static_cast<uint8_t>(
                    LookUpName(names.arpeggios, line.arpeggio, line.line, diagnostics).value_or(0));
            if (l * LineBytes >= BlockBytes) continue;  // a block of too many lines is reported already
            uint8_t* at = parts.blocks.data() + numbers[b] * BlockBytes + l * LineBytes;
            for (uint8_t byte : {line.note, instrument, line.command, parameter}) *at++ = byte;
        }
    }
    CutArea(parts.blocks, source.layout.blockBytes, BlockBytes, source.layout.blockBytesLine, "blocks", diagnostics);
}

// One message for all the tracks the source does not give.
void ReportMissingTracks(const ModuleSource& source, SourceDiagnostics& diagnostics) {
    std::vector<std::string> missing;
    for (uint32_t c = 0; c < ChannelCount; ++c)
        if (source.tracks[c].line == 0) missing.push_back(std::to_string(c));
    if (missing.empty() || source.brokenTrack) return;
    std::string list = missing.front();
    for (size_t i = 1; i < missing.size(); ++i) list += (i + 1 == missing.size() ? " and " : ", ") + missing[i];
    SourceError(diagnostics, source.lastLine,
                missing.size() == 1 ? "track " + list + " is missing" : "tracks " + list + " are missing");
}

// length= cuts the transpose of the last entry (an odd length) or gives a track no entries.
void CutTrack(const SourceTrack& track, std::vector<uint8_t>& bytes, SourceDiagnostics& diagnostics) {
    if (!track.lengthBytes) return;
    const auto full = static_cast<uint32_t>(bytes.size());
    const uint32_t length = *track.lengthBytes;
    if (length > full || length + 1 < full) {
        SourceError(diagnostics, track.line,
                    "length=" + std::to_string(*track.lengthBytes) + " does not fit the track's " +
                        std::to_string(full / TrackEntryBytes) +
                        " entries: it may only leave out the last transpose (" +
                        std::to_string(full == 0 ? 0 : full - 1) + ")");
        return;
    }
    bytes.resize(*track.lengthBytes);
}

void PlaceTracks(const ModuleSource& source, const ModuleNames& names, ModuleParts& parts,
                 SourceDiagnostics& diagnostics) {
    uint32_t total = 0;
    for (uint32_t c = 0; c < ChannelCount; ++c) {
        const SourceTrack& track = source.tracks[c];
        if (track.line == 0) continue;
        if (track.loopLine != 0 && track.loopEntry >= track.entries.size())
            SourceError(diagnostics, track.loopLine, "the loop mark must stand before a block of the track");
        parts.trackLoops[c] = track.loopBytes.value_or(static_cast<uint16_t>(track.loopEntry * TrackEntryBytes));
        for (const SourceTrackEntry& entry : track.entries) {
            uint8_t block = entry.blockNumber.value_or(0);
            if (!entry.blockNumber)
                block =
                    static_cast<uint8_t>(LookUpName(names.blocks, entry.block, entry.line, diagnostics).value_or(0));
            parts.tracks[c].push_back(block);
            parts.tracks[c].push_back(static_cast<uint8_t>(entry.transpose));
        }
        CutTrack(track, parts.tracks[c], diagnostics);
        total += static_cast<uint32_t>(parts.tracks[c].size());
        if (total > TrackDataBytes)
            SourceError(diagnostics, track.line,
                        "the tracks take more than 2048 bytes (1024 blocks in all), the size of the track table");
    }
}

void PlaceLayout(const ModuleSource& source, ModuleParts& parts, SourceDiagnostics& diagnostics) {
    const SourceLayout& layout = source.layout;
    parts.code = layout.code;
    const auto count = static_cast<uint32_t>(parts.instruments.size());
    StandardInstrumentOffsets(count, parts.instrumentOffsets);
    if (layout.instrumentOffsets.size() == InstrumentOffsetCount) {
        std::copy(layout.instrumentOffsets.begin(), layout.instrumentOffsets.end(), parts.instrumentOffsets);
        const uint32_t last = layout.instrumentOffsets.back();
        if (last / InstrumentRecordBytes != count)
            SourceError(diagnostics, layout.instrumentOffsetsLine,
                        "offsets= ends with " + std::to_string(last) + ", which the loader reads as " +
                            std::to_string(last / InstrumentRecordBytes) + " instruments (" +
                            std::to_string(InstrumentRecordBytes) + " bytes each), but the source has " +
                            std::to_string(count));
    }
    if (layout.spareSampleTable.size() == SampleTableBytes)
        std::copy(layout.spareSampleTable.begin(), layout.spareSampleTable.end(), parts.spareSampleTable);
}

}  // namespace

void ResolveModule(const ModuleSource& source, ModuleParts& parts, SourceDiagnostics& diagnostics) {
    ModuleNames names;
    for (NameTable* table : {&names.waveforms, &names.samples, &names.arpeggios, &names.instruments, &names.blocks})
        table->broken = source.brokenNames;
    DeclareName(names.waveforms, "noise", 0, 0, diagnostics);
    DeclareName(names.arpeggios, "none", 0, 0, diagnostics);
    const SourceWaveform* noise = nullptr;
    const SourceArpeggio* none = nullptr;
    const auto waves = WithoutBuiltIn(source.waveforms, "noise", noise, "waveform", diagnostics);
    const auto arps = WithoutBuiltIn(source.arpeggios, "none", none, "arpeggio", diagnostics);
    DeclareAll(names.waveforms, waves, 1, MaxWaveforms, diagnostics);
    DeclareSamples(source, names, diagnostics);
    DeclareAll(names.arpeggios, arps, 1, MaxArpeggios, diagnostics);
    DeclareAll(names.instruments, source.instruments, 1, InstrumentSlotCount, diagnostics);
    const std::vector<uint32_t> blockNumbers = BlockNumbers(source, diagnostics);
    for (size_t b = 0; b < blockNumbers.size(); ++b)
        DeclareName(names.blocks, source.blocks[b].name, blockNumbers[b], source.blocks[b].line, diagnostics);
    if (source.blocks.size() > BlockCount)
        SourceError(diagnostics, source.blocks[BlockCount].line, "more than 256 blocks: the replayer's table is full");

    PlaceWaveforms(source, waves, noise, names, parts, diagnostics);
    PlaceSamples(source, names, parts);
    PlaceArpeggios(arps, none, parts);
    for (size_t i = 0; i < source.instruments.size() && i < InstrumentSlotCount; ++i)
        parts.instruments.push_back(BuildInstrument(source.instruments[i], names, diagnostics));
    PlaceBlocks(source, blockNumbers, names, parts, diagnostics);
    PlaceTracks(source, names, parts, diagnostics);
    PlaceLayout(source, parts, diagnostics);
    ReportMissingTracks(source, diagnostics);
}
