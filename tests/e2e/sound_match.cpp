#include "tests/e2e/sound_match.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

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

uint64_t EqualFrames(const std::vector<StereoFrame>& recording, const std::vector<StereoFrame>& rendering,
                     uint64_t offset, uint64_t from, uint64_t count) {
    uint64_t equal = 0;
    for (uint64_t k = from; k < from + count && k < rendering.size() && offset + k < recording.size(); ++k)
        equal += Equal(recording[offset + k], rendering[k]) ? 1 : 0;
    return equal;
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
    uint64_t bestEqual = 0;
    const uint64_t centre = heard >= played ? heard - played : 0;
    const uint64_t low = centre > searchFrames ? centre - searchFrames : 0;
    for (uint64_t offset = low; offset <= centre + searchFrames && offset + played < recording.size(); ++offset) {
        if (!Equal(recording[offset + played], rendering[played])) continue;
        const uint64_t equal = EqualFrames(recording, rendering, offset, played, windowFrames);
        if (equal > bestEqual) {
            bestEqual = equal;
            match.offset = offset;
        }
    }
    if (bestEqual == 0) return match;
    match.aligned = true;
    match.compared = std::min<uint64_t>(rendering.size(), SoundEnd(recording) - match.offset);
    match.firstDifference = match.compared;
    for (uint64_t k = 0; k < match.compared; ++k) {
        const StereoFrame heardFrame = recording[match.offset + k];
        const StereoFrame want = rendering[k];
        match.leftEqual += heardFrame.left == want.left ? 1 : 0;
        match.rightEqual += heardFrame.right == want.right ? 1 : 0;
        if (!Equal(heardFrame, want)) {
            match.firstDifference = std::min(match.firstDifference, k);
            if (heardFrame.left == want.right && heardFrame.right == want.left) ++match.swapped;
        }
        match.largestDifference = std::max(
            {match.largestDifference, std::abs(heardFrame.left - want.left), std::abs(heardFrame.right - want.right)});
    }
    return match;
}
