#pragma once
// One frame: the screen content takes a step while the program is active, then the ScreenBuffer
// is doubled into the back buffer with the dim checkerboard and flipped onto the screen.

void PresentFrame();
