#pragma once
// The device hooks under the emulated platform. The emulated model (display surfaces and palette,
// window and message queue, sound buffer, events and threads) keeps every state and checks every
// argument as the real system does; it calls these free functions where a device has to act.
// Each backend linked with the model defines all of them, once; none may call back into the model
// operation that called it, except where a hook says so.

#include "platform/display.h"
#include "platform/platform_result.h"

#include <cstdint>

// Where the model asks the display device to act. The first seven are the set-up calls, in order.
enum class EmulatedDisplayCall : uint32_t {
    CreateDriver,
    CooperativeLevel,  // the window of the call is the model's window
    DisplayMode,
    PrimarySurface,  // the device makes what it shows pictures with
    BackBuffer,
    CreatePalette,
    AttachPalette,
    Lock,     // of the back buffer
    Flip,     // before the flip: the flip waits for the display's retrace here
    Restore,  // of lost surfaces: the device remakes what it shows pictures with
    Close,    // the last reference to the driver went; the result is not used
};
inline constexpr uint32_t EmulatedDisplaySetupSteps = 7;

// A picture to show: 480 rows of 640 palette indices, `pitch` bytes apart, and the palette they
// are shown through (null while none is attached: every index shows black).
struct EmulatedPicture {
    const uint8_t* pixels;
    int32_t pitch;
    const PaletteEntry* palette;
};

// PlatformOk lets the model go on; any other code is the call's result. A device that lost the
// picture at a flip reports it with EmulatedDisplayLose before returning PlatformOk.
PlatformResult HostDisplayCall(EmulatedDisplayCall call);
// Shows `picture`: a new frame at a flip (`flipped`), or the visible frame again because its
// colours changed or the surfaces were made. False when the device lost the picture.
bool HostPresent(const EmulatedPicture& picture, bool flipped);

// Whose window holds the keyboard focus, or the foreground.
enum class EmulatedOwner : uint32_t { Nobody, Ours, AnotherApplication };

// The device's window for the model's one window: made hidden (false when it cannot be), shown,
// gone. Showing may send messages through EmulatedWindowSend.
bool HostWindowCreate(const char* title, int32_t x, int32_t y, int32_t width, int32_t height);
void HostWindowShow(bool firstTime);
void HostWindowDestroy();
EmulatedOwner HostFocus();
EmulatedOwner HostForeground();
void HostSetFocus();
void HostDesktopSize(int32_t* width, int32_t* height);
void HostCursorVisible(bool visible);
void HostMessageBox(const char* text, const char* caption);
// Turns the host's pending input into window messages (EmulatedWindowSend, EmulatedWindowPost),
// and its display events into lost surfaces (EmulatedDisplayLose) or repaints
// (EmulatedDisplayRepaint).
void HostPumpEvents();
// The message loop found nothing to do and presented nothing since it last did: wait for input
// or one refresh of the display, so that an idle loop lets time pass instead of spinning.
void HostIdle();

// Where the model asks the sound device to act.
enum class EmulatedSoundCall : uint32_t {
    Create,  // open the output, still paused
    CooperativeLevel,
    PrimaryBuffer,
    SecondaryBuffer,
    Lock,  // of the secondary buffer: PlatformOk or the code the lock fails with
    Play,
    Stop,
    Release,  // of the device; the result is not used
};
PlatformResult HostSoundCall(EmulatedSoundCall call);
// Keep the device's player (EmulatedSoundPlay) off the buffer from one to the other. The model
// holds it from a lock of the buffer to its unlock, so no block is played while it is written.
void HostSoundHold();
void HostSoundRelease();
// The program has written `count` bytes of the buffer from `offset` on, now at `bytes`; called at
// the unlock, once for each part of the region locked, while the device is held. A device that
// plays from its own copy of the buffer takes them here.
void HostSoundWritten(uint32_t offset, const uint8_t* bytes, uint32_t count);

// Called on a thread the model made, as it starts to run, with the priority it was given.
void HostThreadStarted(int32_t priority);

// The model's calls that mark the program's order (set-up, releases, recoveries), by name.
void HostTrace(const char* call, int64_t value);
