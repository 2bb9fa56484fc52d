/*
 * Walks the tracks entry by entry to record where each block is first played and in what order,
 * then scans the lines of the played blocks to mark the instruments they name.
 */
#include "tools/decompile/song_use.h"

#include <algorithm>

namespace {

constexpr size_t ByteValues = 256;  // a line's instrument byte may name any of them

}  // namespace

SongUse FindSongUse(const ModuleParts& parts) {
    SongUse use;
    use.blocks.resize(BlockCount);
    use.instrumentPlayed.assign(ByteValues, false);
    size_t longest = 0;
    // An odd-length track still counts its last entry.
    for (const auto& track : parts.tracks) longest = std::max(longest, (track.size() + 1) / TrackEntryBytes);
    for (uint32_t e = 0; e < longest; ++e) {
        for (uint32_t c = 0; c < ChannelCount; ++c) {
            const std::vector<uint8_t>& track = parts.tracks[c];
            if (TrackEntryBytes * e >= track.size()) continue;
            const uint8_t block = track[TrackEntryBytes * e];
            if (use.blocks[block]) continue;
            const size_t at = TrackEntryBytes * e + 1;
            // A missing final transpose counts as 0.
            use.blocks[block] = BlockFirstUse{c, e, static_cast<int8_t>(at < track.size() ? track[at] : 0)};
            use.order.push_back(block);
        }
    }
    for (uint32_t block : use.order) {
        // Stops at the block's end, or where the data leave no instrument byte for the line.
        for (size_t at = BlockBytes * block; at + 1 < parts.blocks.size() && at < BlockBytes * (block + 1);
             at += LineBytes)
            if (parts.blocks[at] != 0) use.instrumentPlayed[parts.blocks[at + 1]] = true;
    }
    return use;
}
