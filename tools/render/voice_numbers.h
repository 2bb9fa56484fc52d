#pragma once
// Voices as people name them on a command line: numbers 1 to 4, as the status line shows them.

#include "tools/render/voice_mix.h"

#include <string>

// Reads a comma-separated list such as "1,3" into a set; on a bad list returns false and says why.
bool VoiceListParse(const std::string& text, VoiceSet& voices, std::string& error);
// The voices heard with `muted` silenced and, unless `solo` is empty, only those of `solo` kept.
VoiceSet VoicesHeard(VoiceSet muted, VoiceSet solo);
