#include "tools/compiler/held_notes.h"

#include "tools/compiler/note_names.h"

namespace {

constexpr uint32_t LinesPerBlock = BlockBytes / LineBytes;

// What a channel carries from line to line.
struct ChannelWalk {
    uint32_t channel;
    uint8_t note = 0;  // 0 until the first note
    uint8_t noteBlock = 0;
    uint8_t noteLine = 0;
    uint8_t transpose = 0;
    uint8_t arpeggio = 0;
};

// Every offset the table can add: all its bytes but the restarts, which are never added. The
// position is not reset when a table is selected, so any of them may come first.
std::vector<int8_t> Offsets(const uint8_t* table) {
    std::vector<int8_t> offsets{0};
    for (uint32_t p = 0; p < ArpeggioTableBytes; ++p)
        if (p == 0 || table[p] != ArpeggioRestart) offsets.push_back(static_cast<int8_t>(table[p]));
    return offsets;
}

uint8_t Byte(const std::vector<uint8_t>& area, size_t at) { return at < area.size() ? area[at] : 0; }

struct Walker {
    const ModuleParts& parts;
    const std::function<void(const HeldNoteProblem&)>& found;

    void CheckHeldNote(const ChannelWalk& walk, uint32_t entry, int32_t line, uint8_t block) const {
        if (walk.note == 0) return;
        for (int8_t offset : Offsets(parts.arpeggios[walk.arpeggio])) {
            const auto index = static_cast<uint8_t>(walk.note + walk.transpose + offset);
            if (index >= FirstNote && index <= LastNamedNote) continue;
            found({walk.channel, entry, line, block, walk.noteBlock, walk.noteLine, walk.note, walk.transpose, offset,
                   index});
        }
    }

    void WalkEntries(ChannelWalk& walk, uint32_t from) const {
        const std::vector<uint8_t>& track = parts.tracks[walk.channel];
        const auto entries = static_cast<uint32_t>((track.size() + 1) / TrackEntryBytes);
        for (uint32_t e = from; e < entries; ++e) {
            const uint8_t block = track[TrackEntryBytes * e];
            walk.transpose = Byte(track, TrackEntryBytes * e + 1);
            CheckHeldNote(walk, e, -1, block);
            for (uint32_t l = 0; l < LinesPerBlock; ++l) {
                const size_t at = BlockBytes * block + LineBytes * l;
                const uint8_t note = Byte(parts.blocks, at);
                const bool arpeggio = Byte(parts.blocks, at + 2) == CommandArpeggio;
                if (note != 0) {
                    walk.note = note;
                    walk.noteBlock = block;
                    walk.noteLine = static_cast<uint8_t>(l);
                }
                if (arpeggio) walk.arpeggio = Byte(parts.blocks, at + 3) & (ArpeggioTableCount - 1);
                if (note != 0 || arpeggio) CheckHeldNote(walk, e, static_cast<int32_t>(l), block);
            }
        }
    }
};

}  // namespace

void FindHeldNoteProblems(const ModuleParts& parts, const std::function<void(const HeldNoteProblem&)>& found) {
    const Walker walker{parts, found};
    for (uint32_t c = 0; c < ChannelCount; ++c) {
        ChannelWalk walk{c};
        walker.WalkEntries(walk, 0);
        // What a channel carries changes only where the track sets it, so one more pass from the
        // loop position meets every state that the endless repeat can meet.
        walker.WalkEntries(walk, parts.trackLoops[c] / TrackEntryBytes);
    }
}
