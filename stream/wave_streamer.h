#pragma once
// The wave streamer: plays a looping buffer of four quarters, each one OutputBlock, and has a
// feeder thread refill each quarter after it has played, through a render callback.

#include <cstdint>

struct NativeWindow;

using RenderCallback = void (*)();

// Opens the device, the buffers, the notifications and the suspended feeder thread. Reports
// nothing: on failure the streamer stays closed and every other operation does nothing.
void StreamOpen(RenderCallback render, NativeWindow* window);
// Prefills the four quarters through the render callback, then starts the thread and the play.
void StreamStart();
// Stops play, ends the thread and releases the device.
void StreamStop();
// Copies one block of 35280 bytes into the quarter the streamer chose; only from the render callback.
void StreamWrite(const void* block);
