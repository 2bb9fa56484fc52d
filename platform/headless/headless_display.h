#pragma once
// The headless display device: the emulated display with fault injection for every set-up step
// and for locks, flips and lost surfaces, and capture of every presented frame as the screen
// shows it through the palette.

#include "platform/display.h"
#include "platform/emulated/emulated_display.h"
#include "platform/emulated/emulated_hooks.h"

#include <cstdint>

inline constexpr uint32_t HeadlessWidth = EmulatedWidth;
inline constexpr uint32_t HeadlessHeight = EmulatedHeight;
inline constexpr uint32_t HeadlessFrameRgbBytes = HeadlessWidth * HeadlessHeight * 3;
// What a refused request returns, when the platform gives no more particular code.
inline constexpr PlatformResult HeadlessFailure = PlatformFailure;
// The fill of every surface byte that no frame has written, so stray or missing writes show.
inline constexpr uint8_t HeadlessUnwritten = 0xA5;

// The seven calls of the display set-up, in their order.
using HeadlessDisplayStep = EmulatedDisplayCall;
inline constexpr uint32_t HeadlessDisplayStepCount = EmulatedDisplaySetupSteps;

// Makes the step's call return `code`.
void HeadlessFailDisplayStep(HeadlessDisplayStep step, PlatformResult code = HeadlessFailure);
// The next `count` locks of the back buffer return `code`.
void HeadlessFailLocks(uint32_t count, PlatformResult code);
// The surfaces lose their memory now; the next `refusedRestores` restores of the primary fail.
void HeadlessLoseSurfaces(uint32_t refusedRestores);
// The next flip returns `code` without flipping, the surfaces keeping their memory.
void HeadlessFailNextFlip(PlatformResult code);
// The surfaces lose their memory just before the next flip (after the frame's lock).
void HeadlessLoseSurfacesAtNextFlip();
// The pitch of the surfaces (640 to EmulatedMaxPitch).
void HeadlessSetPitch(int32_t pitch);
// The display is taken from the program (its window lost the focus): the surfaces lose their
// memory and cannot be restored until it is given back.
void HeadlessTakeDisplay();
void HeadlessGiveBackDisplay();

// Presented frames: flips that made the back buffer visible.
uint32_t HeadlessPresentedFrames();
// The last presented frame, 640x480 RGB, top row first, as the palette of its flip showed it.
const uint8_t* HeadlessLastFrame();
// The palette indices of the last presented frame, 640x480, top row first.
const uint8_t* HeadlessLastFrameIndices();
// Called at every presented frame with its number (from 1) and its RGB pixels.
void HeadlessSetFrameListener(void (*listener)(uint32_t number, const uint8_t* rgb));

// Inspection: the pixels and pitch of the back buffer (0) or the visible buffer (1), null while
// no chain exists; the palette's entries, null while none exists.
uint8_t* HeadlessSurfacePixels(uint32_t which);
int32_t HeadlessSurfacePitch();
PaletteEntry* HeadlessPaletteEntries();
// Counts of calls, for the recovery paths.
using HeadlessDisplayCounts = EmulatedDisplayCounts;
HeadlessDisplayCounts HeadlessDisplayCallCounts();
// True while any display object is still held (not released to a count of zero).
bool HeadlessDisplayHeld();
// Misuses the program made of the display (a release too many, an unlock without lock, ...).
uint32_t HeadlessDisplayMisuses();

void HeadlessDisplayReset();
