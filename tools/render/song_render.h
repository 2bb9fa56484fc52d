#pragma once
// Rendering a started module with the sound options: the show's frames when none changes them, or
// the per-voice path with the voices heard, the filter and the fade; optionally one stem per voice.

#include "tools/render/sound_settings.h"

#include <functional>

// Receives each run of frames rendered, in order; false stops the render.
using FrameSink = std::function<bool(const StereoSample* frames, uint32_t count)>;
// Told the ticks done so far, now and then.
using RenderProgress = std::function<void(uint64_t done)>;

struct SongRender {
    FrameSink mix;                // the full render; may be empty when only stems are wanted
    FrameSink stems[VoiceCount];  // one per voice; empty for a voice not written
    RenderProgress progress;
};

// Renders `ticks` ticks; false when a sink refused frames.
bool RenderSong(uint64_t ticks, const SoundOptions& sound, SongRender& render);
