#pragma once
// What a person hears of the show, checked against the music rendered offline: the recording is
// lined up with the rendering, then each stretch of the rendering is looked for, sample for
// sample, left and right apart, where the recording has it.

#include <cstdint>
#include <string>
#include <vector>

struct StereoFrame {
    int16_t left;
    int16_t right;
};

// Raw 16-bit little-endian stereo frames, skipping `headerBytes` first.
bool FramesRead(const std::string& path, uint32_t headerBytes, std::vector<StereoFrame>& frames, std::string& error);

// A place where the sound resumed at another offset: later when the way inserted sound (the
// output ran dry), earlier when it lost some.
struct SoundShift {
    uint64_t window;  // the first window heard at the new offset
    int64_t frames;   // the new offset less the old one
};

struct SoundMatch {
    bool aligned = false;
    uint64_t offset = 0;       // the recording's frame where the rendering's first frame is heard
    uint64_t windows = 0;      // whole windows of the rendering up to the end of the recorded sound
    uint64_t exact = 0;        // windows heard sample for sample
    uint64_t shifts = 0;       // times the sound resumed at another place: a drop-out on the way
    uint64_t swapped = 0;      // windows heard with left and right exchanged
    uint64_t firstMissed = 0;  // the first window not heard exactly, or `windows`
    std::vector<SoundShift> shiftsAt;
};

// Lines the rendering up at the recording's first sound, give or take `searchFrames`, then looks
// for each window of `windowFrames` frames at the offset of the moment, or within `searchFrames`
// of it after a drop-out.
SoundMatch MatchSound(const std::vector<StereoFrame>& recording, const std::vector<StereoFrame>& rendering,
                      uint64_t searchFrames, uint64_t windowFrames);
