#pragma once
// The options that shape what the render tools play, read the same way by dm2play and dm2render:
// how many passes, which voices, the Amiga's output filters and a fade. None of them is part of the
// show's own sound; without them the tools give its frames bit for bit.

#include "tools/filter/amiga_filter.h"
#include "tools/render/voice_mix.h"

#include <cxxopts.hpp>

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

// --loops, --amiga and --led; with `render` also --fade, --mute, --solo and --stems.
void SoundOptionsAdd(cxxopts::Options& options, bool render);
// Reads them; a bad value throws a cxxopts exception that names the option and the rule.
void SoundOptionsRead(const cxxopts::ParseResult& args, SoundOptions& sound);
// True when the frames differ from the show's: a voice left out, a filter or a fade.
bool SoundOptionsChangeFrames(const SoundOptions& sound);
