#include "tools/compiler/note_range_check.h"

#include "tools/compiler/note_names.h"

namespace {

std::string Signed(int32_t value) { return (value < 0 ? "" : "+") + std::to_string(value); }

// What the channel carries from line to line.
struct ChannelWalk {
    uint32_t channel;
    uint8_t note = 0;  // 0 until the first note
    uint8_t transpose = 0;
    uint8_t arpeggio = 0;
    int entryLine = 0;
};

// Every offset the table can add: all its bytes but the restarts, which are never added. The
// position is not reset when a table is selected, so any of them may come first.
std::vector<int8_t> Offsets(const uint8_t* table) {
    std::vector<int8_t> offsets{0};
    for (uint32_t p = 0; p < ArpeggioTableBytes; ++p)
        if (p == 0 || table[p] != ArpeggioRestart) offsets.push_back(static_cast<int8_t>(table[p]));
    return offsets;
}

void CheckHeldNote(const ChannelWalk& walk, const ModuleParts& parts, int line, SourceDiagnostics& diagnostics) {
    if (walk.note == 0) return;
    for (int8_t offset : Offsets(parts.arpeggios[walk.arpeggio])) {
        const auto index = static_cast<uint8_t>(walk.note + walk.transpose + offset);
        if (index >= FirstNote && index <= LastNamedNote) continue;
        const std::string what = NoteName(walk.note) + " transposed " + Signed(static_cast<int8_t>(walk.transpose)) +
                                 " with arpeggio offset " + Signed(offset) + " is note " + std::to_string(index);
        const std::string where =
            " (track " + std::to_string(walk.channel) + ", entry at line " + std::to_string(walk.entryLine) + ")";
        if (index == 0 || index > LastPeriodIndex) {
            SourceError(diagnostics, line, what + ", outside the period table (1 to 84)" + where);
        } else {
            SourceWarning(diagnostics, line, what + ", which plays as B-5" + where);
        }
    }
}

void WalkEntries(ChannelWalk& walk, uint32_t from, const ModuleSource& source, const ModuleParts& parts,
                 SourceDiagnostics& diagnostics) {
    const SourceTrack& track = source.tracks[walk.channel];
    const std::vector<uint8_t>& entries = parts.tracks[walk.channel];
    for (uint32_t e = from; e < track.entries.size(); ++e) {
        const uint8_t block = entries[2 * e];
        walk.transpose = entries[2 * e + 1];
        walk.entryLine = track.entries[e].line;
        CheckHeldNote(walk, parts, walk.entryLine, diagnostics);
        const SourceBlock& lines = source.blocks[block];
        for (uint32_t l = 0; l < lines.lines.size(); ++l) {
            const uint8_t* line = parts.blocks.data() + BlockBytes * block + LineBytes * l;
            if (line[0] != 0) walk.note = line[0];
            if (line[2] == CommandArpeggio) walk.arpeggio = line[3] & (ArpeggioTableCount - 1);
            if (line[0] != 0 || line[2] == CommandArpeggio)
                CheckHeldNote(walk, parts, lines.lines[l].line, diagnostics);
        }
    }
}

}  // namespace

void CheckNoteRanges(const ModuleSource& source, const ModuleParts& parts, SourceDiagnostics& diagnostics) {
    for (uint32_t c = 0; c < ChannelCount; ++c) {
        ChannelWalk walk{c};
        WalkEntries(walk, 0, source, parts, diagnostics);
        // What a channel carries changes only where the track sets it, so one more pass from the
        // loop position meets every state that the endless repeat can meet.
        WalkEntries(walk, source.tracks[c].loopEntry, source, parts, diagnostics);
    }
}
