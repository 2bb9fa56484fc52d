#pragma once
// Test support: the show's records and the headless platform as at the start of a run.

#include "platform/window.h"

#include <cstdint>

// Every record of the screen and the shell as the program starts, and the headless platform reset.
void ResetShow();
// Registers a class with `procedure` (one that only calls the default procedure when null), makes
// its window mainWindow and opens the display.
void OpenDisplay(WindowProcedure procedure = nullptr);
// Runs the whole show over the headless platform as the entry point does, and returns its quit
// code. Script the events that end it first.
uint32_t RunShow();
// The palette index of device pixel (x, y) in the last presented frame.
uint8_t VisibleIndex(uint32_t x, uint32_t y);
