#pragma once
// What dm2play's sound device plays: the module's ticks through the render path, with the voices
// the listener keeps and the filter asked for. The device's callback thread renders; the main
// thread changes the record only while it holds the device's lock.

#include "tools/filter/amiga_filter.h"
#include "tools/render/song_length.h"
#include "tools/render/voice_mix.h"

#include <cstdint>
#include <string>
#include <vector>

struct Playback {
    std::vector<uint8_t> module;
    SongLength song;
    uint64_t endTick;  // the ticks this file plays for
    uint64_t tick;     // ticks rendered
    VoiceSet heard;
    AmigaFilter filter;
    StereoSample tickFrames[FramesPerTick];
    uint32_t framesHanded;      // frames of tickFrames already given to the device
    int32_t peaks[VoiceCount];  // the highest voice levels since the status line last read them
    bool ended;                 // every tick rendered; the device gets silence
};

extern Playback playback;

// Reads and checks the module, measures its song and starts it; on failure says why in `error`.
bool PlaybackLoad(const std::string& path, uint32_t passes, std::string& error);
// Goes to `tick` by rendering the module again from its start, unheard.
void PlaybackSeek(uint64_t tick);
// The device's callback: fills `bytes` bytes of 16-bit stereo frames.
void PlaybackFill(void* unused, uint8_t* stream, int bytes);
