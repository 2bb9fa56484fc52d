#pragma once
// Tracker note names and the replayer's note numbers.
//
// Note 1 is C-0 and note 72 is B-5: six octaves of the period table, C-4 being note 49 (period
// 428). A single-cycle waveform of 32 bytes, or a sample with a 32-byte cycle, sounds at the pitch
// its name says (C-4 at about 259 Hz); each halving of the cycle raises it by an octave.

#include <cstdint>
#include <optional>
#include <string>

inline constexpr uint8_t FirstNote = 1;         // C-0
inline constexpr uint8_t LastNamedNote = 72;    // B-5
inline constexpr uint8_t LastPeriodIndex = 84;  // the period table's last entry; 73 to 84 all play B-5

// "C-3", "C#3" ... "B-5" give the note number; "---" gives 0, no note. Anything else gives nothing.
std::optional<uint8_t> ParseNoteName(const std::string& text);
// The name of note 1 to 72, as above.
std::string NoteName(uint8_t note);
