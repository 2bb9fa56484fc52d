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

void PlaceWaveforms(const ModuleSource& source, ModuleNames& names, ModuleParts& parts) {
    names.waveformBytes.assign(1, NoiseBytes);
    const size_t count = std::min<size_t>(source.waveforms.size(), MaxWaveforms);
    parts.waveforms.assign((count + 1) * WaveformBytes, 0);
    for (size_t w = 0; w < count; ++w) {
        const auto& bytes = source.waveforms[w].bytes;
        std::copy(bytes.begin(), bytes.end(), parts.waveforms.begin() + static_cast<long>((w + 1) * WaveformBytes));
        names.waveformBytes.push_back(static_cast<uint32_t>(bytes.size()));
    }
}

void PlaceSamples(const ModuleSource& source, ModuleNames& names, ModuleParts& parts) {
    for (size_t s = 0; s < source.samples.size() && s < SampleCount; ++s) {
        const auto& bytes = source.samples[s].bytes;
        parts.sampleOffsets[s] = static_cast<uint32_t>(parts.sampleData.size());
        parts.sampleLengths[s] = static_cast<uint32_t>(bytes.size());
        parts.sampleData.insert(parts.sampleData.end(), bytes.begin(), bytes.end());
        names.sampleBytes.push_back(static_cast<uint32_t>(bytes.size()));
    }
}

void PlaceArpeggios(const ModuleSource& source, ModuleParts& parts) {
    for (size_t a = 0; a < source.arpeggios.size() && a < MaxArpeggios; ++a) {
        const auto& bytes = source.arpeggios[a].bytes;
        std::copy(bytes.begin(), bytes.end(), parts.arpeggios[a + 1]);
    }
}

void PlaceBlocks(const ModuleSource& source, const ModuleNames& names, ModuleParts& parts,
                 SourceDiagnostics& diagnostics) {
    for (size_t b = 0; b < source.blocks.size() && b < BlockCount; ++b) {
        for (const SourceLine& line : source.blocks[b].lines) {
            uint8_t instrument = 0;
            if (!line.instrument.empty())
                instrument = static_cast<uint8_t>(
                    LookUpName(names.instruments, line.instrument, line.line, diagnostics).value_or(0));
            if (!line.instrument.empty() && line.note == 0)
                SourceWarning(diagnostics, line.line, "an instrument without a note is ignored");
            uint8_t parameter = line.parameter;
            if (line.command == CommandArpeggio)
                parameter = static_cast<uint8_t>(
                    LookUpName(names.arpeggios, line.arpeggio, line.line, diagnostics).value_or(0));
            parts.blocks.insert(parts.blocks.end(), {line.note, instrument, line.command, parameter});
        }
    }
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

void PlaceTracks(const ModuleSource& source, const ModuleNames& names, ModuleParts& parts,
                 SourceDiagnostics& diagnostics) {
    uint32_t total = 0;
    for (uint32_t c = 0; c < ChannelCount; ++c) {
        const SourceTrack& track = source.tracks[c];
        if (track.line == 0) continue;
        if (track.loopLine != 0 && track.loopEntry >= track.entries.size())
            SourceError(diagnostics, track.loopLine, "the loop mark must stand before a block of the track");
        parts.trackLoops[c] = static_cast<uint16_t>(track.loopEntry * TrackEntryBytes);
        for (const SourceTrackEntry& entry : track.entries) {
            const auto block = LookUpName(names.blocks, entry.block, entry.line, diagnostics);
            parts.tracks[c].push_back(static_cast<uint8_t>(block.value_or(0)));
            parts.tracks[c].push_back(static_cast<uint8_t>(entry.transpose));
        }
        total += static_cast<uint32_t>(parts.tracks[c].size());
        if (total > TrackDataBytes)
            SourceError(diagnostics, track.line,
                        "the tracks take more than 2048 bytes (1024 blocks in all), the size of the track table");
    }
}

}  // namespace

void ResolveModule(const ModuleSource& source, ModuleParts& parts, SourceDiagnostics& diagnostics) {
    ModuleNames names;
    for (NameTable* table : {&names.waveforms, &names.samples, &names.arpeggios, &names.instruments, &names.blocks})
        table->broken = source.brokenNames;
    DeclareName(names.waveforms, "noise", 0, 0, diagnostics);
    DeclareName(names.arpeggios, "none", 0, 0, diagnostics);
    DeclareAll(names.waveforms, source.waveforms, 1, MaxWaveforms, diagnostics);
    DeclareAll(names.samples, source.samples, 0, SampleCount, diagnostics);
    DeclareAll(names.arpeggios, source.arpeggios, 1, MaxArpeggios, diagnostics);
    DeclareAll(names.instruments, source.instruments, 1, InstrumentSlotCount, diagnostics);
    DeclareAll(names.blocks, source.blocks, 0, BlockCount, diagnostics);

    PlaceWaveforms(source, names, parts);
    PlaceSamples(source, names, parts);
    PlaceArpeggios(source, parts);
    for (size_t i = 0; i < source.instruments.size() && i < InstrumentSlotCount; ++i)
        parts.instruments.push_back(BuildInstrument(source.instruments[i], names, diagnostics));
    PlaceBlocks(source, names, parts, diagnostics);
    PlaceTracks(source, names, parts, diagnostics);
    ReportMissingTracks(source, diagnostics);
}
