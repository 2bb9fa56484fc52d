#pragma once
// The keys dm2play answers, read from the bytes a terminal sends.

#include <cstdint>
#include <string>
#include <vector>

enum class PlayKeyAction : uint8_t { Pause, Mute, Solo, Next, Previous, Back, Forward, Quit };

struct PlayKey {
    PlayKeyAction action;
    uint8_t voice;  // 0 to 3, for Mute and Solo
};

// The keys in `bytes`, in order; bytes that are no key of ours are passed over.
std::vector<PlayKey> PlayKeysRead(const std::string& bytes);
