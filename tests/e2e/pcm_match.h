#pragma once
// Lining a recording of what the speakers played up with the sound the show is to play: from the
// recording's first sound, frame by frame against the reference. A gap that the output inserted
// (it ran dry for a moment) is skipped and the recording found again in the reference just after.

#include <cstdint>
#include <string>
#include <vector>

// Stereo frames of signed 16-bit samples, one 32-bit word a frame.
std::vector<uint32_t> PcmFrames(const std::string& bytes);

struct PcmMatch {
    uint64_t firstSound = 0;      // recorded frame of the first sound; the comparison begins there
    uint64_t compared = 0;        // recorded frames from the first sound to the last
    uint64_t matched = 0;         // of them, equal to the reference where the recording is found in it
    uint64_t referenceStart = 0;  // reference frame that the first sound is
    uint32_t resyncs = 0;         // times the recording had to be found again after a gap
    std::vector<bool> matchedAt;  // per recorded frame
};

PcmMatch MatchRecording(const std::vector<uint32_t>& recorded, const std::vector<uint32_t>& reference);
