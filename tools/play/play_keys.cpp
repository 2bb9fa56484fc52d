#include "tools/play/play_keys.h"

#include <cstring>

namespace {

// Shift with 1 to 4 on a US keyboard.
constexpr char SoloKeys[] = "!@#$";
// The cursor keys: ESC [ C and ESC [ D, or ESC O C and ESC O D in application mode.
constexpr char Escape = '\033';

}  // namespace

std::vector<PlayKey> PlayKeysRead(const std::string& bytes) {
    std::vector<PlayKey> keys;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == Escape && i + 2 < bytes.size() && (bytes[i + 1] == '[' || bytes[i + 1] == 'O')) {
            if (bytes[i + 2] == 'C') keys.push_back({PlayKeyAction::Forward, 0});
            if (bytes[i + 2] == 'D') keys.push_back({PlayKeyAction::Back, 0});
            i += 2;
        } else if (c >= '1' && c <= '4') {
            keys.push_back({PlayKeyAction::Mute, static_cast<uint8_t>(c - '1')});
        } else if (c != 0 && std::strchr(SoloKeys, c) != nullptr) {
            keys.push_back({PlayKeyAction::Solo, static_cast<uint8_t>(std::strchr(SoloKeys, c) - SoloKeys)});
        } else if (c == ' ') {
            keys.push_back({PlayKeyAction::Pause, 0});
        } else if (c == 'n') {
            keys.push_back({PlayKeyAction::Next, 0});
        } else if (c == 'p') {
            keys.push_back({PlayKeyAction::Previous, 0});
        } else if (c == 'q') {
            keys.push_back({PlayKeyAction::Quit, 0});
        }
    }
    return keys;
}
