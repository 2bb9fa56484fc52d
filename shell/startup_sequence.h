#pragma once
// The fixed order in which the show begins, after the display is open, and ends, after the
// message loop has taken its quit request.

#include <cstdint>

// The whole-screen fill of the shutdown: black in the picture's palette.
inline constexpr uint8_t ClearColour = 0x40;
// The pause between drawing the screen and starting the music, in ms.
inline constexpr uint32_t StartupPauseMillis = 900;
// The pause after the music has stopped, before the display is released, in ms.
inline constexpr uint32_t ShutdownPauseMillis = 100;

// Sound and module, palette, text pager, screen layout, logo clock, the pause, the music.
void StartupSequence();
// Fills the whole ScreenBuffer with ClearColour.
void ClearScreen();
// The cleared screen presented once, the palette blanked, the music stopped, the display
// released and the cursor shown again.
void ShutdownSequence();
