#include "tests/e2e/pcm_match.h"

#include <algorithm>
#include <cstring>

namespace {

// Frames that must agree for the recording to be found in the reference.
constexpr uint64_t Window = 64;
// How far past where it was the recording is looked for again after a gap: one second.
constexpr uint64_t MaxShift = 44100;
// Frames skipped after a search that found nothing: 10 ms.
constexpr uint64_t SkipAfterMiss = 441;

bool SameAt(const std::vector<uint32_t>& recorded, uint64_t i, const std::vector<uint32_t>& reference, uint64_t j) {
    return i + Window <= recorded.size() && j + Window <= reference.size() &&
           std::equal(recorded.begin() + i, recorded.begin() + i + Window, reference.begin() + j);
}

// Where in the reference, from `from` on, the recording at `i` is found; `reference.size()` if not.
uint64_t Find(const std::vector<uint32_t>& recorded, uint64_t i, const std::vector<uint32_t>& reference, uint64_t from,
              uint64_t span) {
    const uint64_t end = std::min<uint64_t>(reference.size(), from + span);
    for (uint64_t j = from; j < end; ++j)
        if (SameAt(recorded, i, reference, j)) return j;
    return reference.size();
}

}  // namespace

std::vector<uint32_t> PcmFrames(const std::string& bytes) {
    std::vector<uint32_t> frames(bytes.size() / 4);
    std::memcpy(frames.data(), bytes.data(), frames.size() * 4);
    return frames;
}

PcmMatch MatchRecording(const std::vector<uint32_t>& recorded, const std::vector<uint32_t>& reference) {
    PcmMatch match;
    match.matchedAt.assign(recorded.size(), false);
    const auto first = std::find_if(recorded.begin(), recorded.end(), [](uint32_t f) { return f != 0; });
    if (first == recorded.end()) return match;
    const auto last = std::find_if(recorded.rbegin(), recorded.rend(), [](uint32_t f) { return f != 0; });
    const uint64_t begin = static_cast<uint64_t>(first - recorded.begin());
    const uint64_t end = recorded.size() - static_cast<uint64_t>(last - recorded.rbegin());
    match.firstSound = begin;
    match.compared = end - begin;
    // The first sound is looked for over the whole reference: the recording may begin late.
    uint64_t j = Find(recorded, begin, reference, 0, reference.size());
    match.referenceStart = j;
    for (uint64_t i = begin; i < end;) {
        if (j < reference.size() && recorded[i] == reference[j]) {
            match.matchedAt[i] = true;
            ++match.matched;
            ++i;
            ++j;
            continue;
        }
        if (recorded[i] == 0) {  // a gap the output inserted
            ++i;
            continue;
        }
        const uint64_t found = Find(recorded, i, reference, j > Window ? j - Window : 0, MaxShift);
        if (found < reference.size()) {
            j = found;
            ++match.resyncs;
        } else {
            i += SkipAfterMiss;
        }
    }
    return match;
}
