#pragma once
// What shapes the sound the render tools play: how many passes, which voices, the Amiga's output
// filters and a fade. None of them is part of the show's own sound; without them the tools give its
// frames bit for bit. sound_options.h reads them from a command line.

#include "tools/filter/amiga_filter.h"
#include "tools/render/voice_mix.h"

#include <string>

struct SoundOptions {
    uint32_t loops = 1;
    bool loopsGiven = false;
    AmigaModel model = AmigaModel::None;
    bool led = false;
    double fadeSeconds = 0;
    VoiceSet muted = 0;
    VoiceSet solo = 0;
    std::string stemsDir;
};

// True when the frames differ from the show's: a voice left out, a filter or a fade.
bool SoundOptionsChangeFrames(const SoundOptions& sound);
