#include "tools/decompile/block_lines.h"

#include "tools/compiler/note_names.h"

#include <algorithm>

namespace {

constexpr uint32_t SpeedMask = 15;   // speed = (value + 1) AND 15, 0 meaning 256 ticks
constexpr uint32_t VolumeMask = 63;  // cap and volume take the value AND 63
constexpr uint32_t NoteColumn = 5;   // the instrument starts after the note and two spaces

std::string CommandWords(uint8_t command, uint8_t value, const LineNames& names) {
    switch (command) {
        case CommandSpeed:
            if (value < SpeedMask) return "speed " + std::to_string(value + 1);
            break;
        case CommandBendUp:
            return "bendup " + std::to_string(value);
        case CommandBendDown:
            return "benddown " + std::to_string(value);
        case CommandSlide:
            return "slide " + std::to_string(value);
        case CommandVolumeCap:
            if (value <= VolumeMask) return "cap " + std::to_string(value);
            break;
        case CommandVolume:
            if (value <= VolumeMask) return "volume " + std::to_string(value);
            break;
        case CommandArpeggio:
            if (value < names.arpeggios.size()) return "arp " + names.arpeggios[value];
            break;
        default:
            break;
    }
    return "";
}

// What a command the language has no word for does, for a comment.
std::string CommandEffect(uint8_t command, uint8_t value, const LineNames& names) {
    if (command == 0) return "no command: the value is not read";
    const uint32_t table = value & (ArpeggioTableCount - 1);
    const uint32_t speed = (value + 1u) & SpeedMask;
    switch ((command - 1) & (CommandCount - 1)) {
        case CommandSpeed - 1:
            return speed == 0 ? "acts as speed: 256 ticks a line" : "acts as speed " + std::to_string(speed);
        case CommandNone - 1:
            return "does nothing";
        case CommandBendUp - 1:
            return "acts as bendup " + std::to_string(value);
        case CommandBendDown - 1:
            return "acts as benddown " + std::to_string(value);
        case CommandSlide - 1:
            return "acts as slide " + std::to_string(value);
        case CommandVolumeCap - 1:
            return "acts as cap " + std::to_string(value & VolumeMask);
        case CommandVolume - 1:
            return "acts as volume " + std::to_string(value & VolumeMask);
        default:
            return "acts as arp " +
                   (table < names.arpeggios.size() ? names.arpeggios[table] : "table " + std::to_string(table));
    }
}

// Why a note is written as its number.
std::string NoteNumberReason(uint8_t note) {
    if (note <= LastNamedNote) return NoteName(note) + ", which a transpose or an arpeggio takes past C-0 to B-5";
    return note <= LastPeriodIndex ? "past B-5, plays as B-5" : "past the period table";
}

}  // namespace

std::string BlockLine(const uint8_t (&bytes)[LineBytes], bool noteAsNumber, const LineNames& names) {
    const uint8_t note = bytes[0], instrument = bytes[1], command = bytes[2], value = bytes[3];
    const bool named = note <= LastNamedNote && !noteAsNumber;
    const std::string noteWord = note == 0 ? "---" : named ? NoteName(note) : std::to_string(note);
    // An instrument without a note is written as its number: the compiler warns of it by name.
    std::string instrumentWord = "--";
    if (instrument != 0)
        instrumentWord = note != 0 && instrument <= names.instruments.size() ? names.instruments[instrument - 1]
                                                                             : std::to_string(instrument);
    std::string text =
        "  " + noteWord + std::string(NoteColumn - std::min<size_t>(noteWord.size(), 4), ' ') + instrumentWord;
    std::vector<std::string> comments;
    if (note != 0 && !named) comments.push_back(NoteNumberReason(note));
    if (command != 0 || value != 0) {
        const size_t width = names.instrumentWidth;
        text += std::string(width + 2 - std::min(instrumentWord.size(), width), ' ');
        const std::string words = CommandWords(command, value, names);
        text += words.empty() ? std::to_string(command) + " " + std::to_string(value) : words;
        if (words.empty()) comments.push_back(CommandEffect(command, value, names));
    }
    for (size_t k = 0; k < comments.size(); ++k) text += (k == 0 ? "  # " : "; ") + comments[k];
    return text + "\n";
}
