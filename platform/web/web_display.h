#pragma once
// What the web window's message queue needs to know of the display.

// True when a frame was flipped since the last call: the message loop is paced by the flips.
bool WebDisplayTakeFlipMark();
