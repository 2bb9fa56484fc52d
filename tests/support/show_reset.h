#pragma once
// Test support: the show's records and the headless platform as at the start of a run.

#include <cstdint>

// Every record of the screen and the shell as the program starts, and the headless platform reset.
void ResetShow();
// Registers a class and makes a window of the test's own as mainWindow, then opens the display.
void OpenDisplay();
// The palette index of device pixel (x, y) in the visible buffer.
uint8_t VisibleIndex(uint32_t x, uint32_t y);
