#include "tools/compiler/note_names.h"

namespace {

constexpr const char* PitchNames[12] = {"C-", "C#", "D-", "D#", "E-", "F-", "F#", "G-", "G#", "A-", "A#", "B-"};
constexpr uint8_t SemitonesPerOctave = 12;
constexpr char LastOctave = '5';

}  // namespace

std::optional<uint8_t> ParseNoteName(const std::string& text) {
    if (text == "---") return 0;
    if (text.size() != 3 || text[2] < '0' || text[2] > LastOctave) return std::nullopt;
    for (uint8_t pitch = 0; pitch < SemitonesPerOctave; ++pitch) {
        if (text.compare(0, 2, PitchNames[pitch]) == 0)
            return static_cast<uint8_t>(FirstNote + (text[2] - '0') * SemitonesPerOctave + pitch);
    }
    return std::nullopt;
}

std::string NoteName(uint8_t note) {
    const uint8_t index = static_cast<uint8_t>(note - FirstNote);
    return std::string(PitchNames[index % SemitonesPerOctave]) + static_cast<char>('0' + index / SemitonesPerOctave);
}
