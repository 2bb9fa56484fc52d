#pragma once
// What a person hears of the show, checked against the music rendered offline: the recording is
// lined up with the rendering and compared sample by sample, left and right apart.

#include <cstdint>
#include <string>
#include <vector>

struct StereoFrame {
    int16_t left;
    int16_t right;
};

// Raw 16-bit little-endian stereo frames, skipping `headerBytes` first.
bool FramesRead(const std::string& path, uint32_t headerBytes, std::vector<StereoFrame>& frames, std::string& error);

struct SoundMatch {
    bool aligned = false;
    uint64_t offset = 0;    // the recording's frame where the rendering's first frame is heard
    uint64_t compared = 0;  // frames of both from the alignment to the end of the recorded sound
    uint64_t leftEqual = 0;
    uint64_t rightEqual = 0;
    uint64_t swapped = 0;  // frames that match with left and right exchanged (and not as they are)
    int32_t largestDifference = 0;
    uint64_t firstDifference = 0;  // rendering frame of the first difference, or `compared` if none
};

// Finds where the rendering starts in the recording: at the recording's first sound, give or take
// `searchFrames`, where the most of `windowFrames` frames are equal.
SoundMatch MatchSound(const std::vector<StereoFrame>& recording, const std::vector<StereoFrame>& rendering,
                      uint64_t searchFrames, uint64_t windowFrames);
