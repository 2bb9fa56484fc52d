#pragma once
// The sound options on a command line, read the same way by dm2play and dm2render.

#include "tools/render/sound_settings.h"

#include <cxxopts.hpp>

// --loops, --amiga and --led; with `render` also --fade, --mute, --solo and --stems.
void SoundOptionsAdd(cxxopts::Options& options, bool render);
// Reads them; a bad value throws a cxxopts exception that names the option and the rule.
void SoundOptionsRead(const cxxopts::ParseResult& args, SoundOptions& sound);
