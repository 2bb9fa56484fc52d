#pragma once
// What the platform contract suite needs of a backend beyond the platform's own services: a fresh
// start, and the host's side of the events that the program cannot cause itself. Each backend
// that runs the suite has one rig file.

#include <cstdint>

// Called before each case. True when the backend's state was put back to its start (the window
// must be made again); false when it lives for the whole process.
bool RigFreshStart();

// What the host does to the window and the display.
enum class RigInput : uint32_t {
    ActivateOn,   // the program becomes the active application
    ActivateOff,  // another application does
    Escape,       // Escape is pressed in the window
    Close,        // the user asks the window to close
    LoseDisplay,  // the device loses the picture
};
// Makes the input happen; it reaches the program at its next peek of the message queue.
void RigHappen(RigInput input);
