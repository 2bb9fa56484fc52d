#include "tests/e2e/sound_match.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace {

// Windows tried, one after the other, to place the rendering in the recording.
constexpr uint64_t PlacingWindows = 20;

bool Silent(StereoFrame f) { return f.left == 0 && f.right == 0; }

uint64_t FirstSound(const std::vector<StereoFrame>& frames) {
    const auto found = std::find_if(frames.begin(), frames.end(), [](StereoFrame f) { return !Silent(f); });
    return static_cast<uint64_t>(found - frames.begin());
}

// One past the last frame with sound: the silence after the show has stopped is not compared.
uint64_t SoundEnd(const std::vector<StereoFrame>& frames) {
    const auto last = std::find_if(frames.rbegin(), frames.rend(), [](StereoFrame f) { return !Silent(f); });
    return static_cast<uint64_t>(frames.rend() - last);
}

bool Equal(StereoFrame a, StereoFrame b) { return a.left == b.left && a.right == b.right; }
bool Exchanged(StereoFrame a, StereoFrame b) { return a.left == b.right && a.right == b.left; }

// Whether rendering frames [from, from + count) are heard at recording frame offset + from.
template <typename Same>
bool HeardAt(const std::vector<StereoFrame>& recording, const std::vector<StereoFrame>& rendering, uint64_t offset,
             uint64_t from, uint64_t count, Same same) {
    if (offset + from + count > recording.size() || from + count > rendering.size()) return false;
    for (uint64_t k = from; k < from + count; ++k)
        if (!same(recording[offset + k], rendering[k])) return false;
    return true;
}

// The offset within `search` frames of `around` where the window is heard, if any.
bool Find(const std::vector<StereoFrame>& recording, const std::vector<StereoFrame>& rendering, uint64_t around,
          uint64_t search, uint64_t from, uint64_t count, uint64_t& found) {
    const uint64_t low = around > search ? around - search : 0;
    for (uint64_t offset = low; offset <= around + search; ++offset)
        if (HeardAt(recording, rendering, offset, from, count, Equal)) return found = offset, true;
    return false;
}

}  // namespace

bool FramesRead(const std::string& path, uint32_t headerBytes, std::vector<StereoFrame>& frames, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return error = path + ": cannot be read", false;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < headerBytes) return error = path + ": shorter than its header", false;
    frames.resize((bytes.size() - headerBytes) / 4);
    for (size_t i = 0; i < frames.size(); ++i) {
        const uint8_t* p = &bytes[headerBytes + 4 * i];
        frames[i] = {static_cast<int16_t>(p[0] | p[1] << 8), static_cast<int16_t>(p[2] | p[3] << 8)};
    }
    return true;
}

SoundMatch MatchSound(const std::vector<StereoFrame>& recording, const std::vector<StereoFrame>& rendering,
                      uint64_t searchFrames, uint64_t windowFrames) {
    SoundMatch match;
    const uint64_t heard = FirstSound(recording);
    const uint64_t played = FirstSound(rendering);
    if (heard == recording.size() || played == rendering.size()) return match;
    // The first window with sound in it places the rendering, or a later one where drop-outs on a
    // busy machine garbled the first.
    const uint64_t first = played / windowFrames;
    const uint64_t around = heard >= played ? heard - played : 0;
    bool placed = false;
    for (uint64_t w = first; w < first + PlacingWindows && !placed; ++w)
        placed = Find(recording, rendering, around, searchFrames, w * windowFrames, windowFrames, match.offset);
    if (!placed) return match;
    match.aligned = true;
    const uint64_t end = SoundEnd(recording);
    match.windows = std::min<uint64_t>(rendering.size(), end - match.offset) / windowFrames;
    match.firstMissed = match.windows;
    uint64_t offset = match.offset;
    for (uint64_t w = 0; w < match.windows; ++w) {
        const uint64_t from = w * windowFrames;
        uint64_t found = offset;
        if (HeardAt(recording, rendering, offset, from, windowFrames, Equal) ||
            Find(recording, rendering, offset, searchFrames, from, windowFrames, found)) {
            if (found != offset) {
                ++match.shifts;
                match.shiftsAt.push_back({w, static_cast<int64_t>(found) - static_cast<int64_t>(offset)});
            }
            offset = found;
            ++match.exact;
            continue;
        }
        match.firstMissed = std::min(match.firstMissed, w);
        match.swapped += HeardAt(recording, rendering, offset, from, windowFrames, Exchanged) ? 1 : 0;
    }
    return match;
}
