#pragma once
// The fixed order in which the show begins, after the display is open, and ends, after the
// message loop has taken its quit request.

#include "screen/screen_layout.h"

#include <cstdint>

// The whole-screen fill of the shutdown: the black of the layout's lines.
inline constexpr uint8_t ClearColour = LineColour;
// The pause between drawing the screen and starting the music, in ms.
inline constexpr uint32_t StartupPauseMillis = 900;
// The pause after the music has stopped, before the display is released, in ms.
inline constexpr uint32_t ShutdownPauseMillis = 100;

// Sound and module, palette, text pager, screen layout, logo clock, the pause, the music.
void StartupSequence();
// The cleared screen presented once, the palette blanked, the music stopped, the display
// released and the cursor shown again.
void ShutdownSequence();
