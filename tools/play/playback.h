#pragma once
// What a module player plays: the module's ticks through the render path, with the voices the
// listener keeps and the filter asked for, once through to the song's loop or for the passes asked
// for. dm2play's sound device and the web player's audio worklet render with it; dm2play's main
// thread changes the record only while it holds the device's lock.

#include "tools/filter/amiga_filter.h"
#include "tools/play/play_keys.h"
#include "tools/render/song_length.h"
#include "tools/render/voice_mix.h"

#include <cstdint>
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

// Left and right seek by this much.
inline constexpr uint64_t SeekTicks = 5 * TicksPerSecond;

// What the listener has chosen with the keys.
struct PlayChoice {
    bool paused;
    VoiceSet muted;
    VoiceSet solo;
};

// Where the first track is: its entry (from 0), its count of entries, the line last played (0 to 15).
struct PlayPlace {
    uint32_t entry;
    uint32_t entries;
    uint32_t line;
};

// Plays the module in `bytes` (taken by ModuleBytesTake) from its start: measures its song, which
// plays for `passes` passes.
void PlaybackStart(std::vector<uint8_t> bytes, uint32_t passes);
// Goes to `tick` by rendering the module unheard: on from where it is when `tick` lies ahead, else
// again from its start.
void PlaybackSeek(uint64_t tick);
// Acts on a key that changes what plays (pause, mute, solo, back, forward) and sets the voices heard;
// the keys that leave the file are the caller's.
void PlaybackKey(const PlayKey& key, PlayChoice& choice);
PlayPlace PlaybackPlace();
// The device's callback: fills `bytes` bytes of 16-bit stereo frames.
void PlaybackFill(void* unused, uint8_t* stream, int bytes);
