#include "shell/startup_sequence.h"

#include "assets/embedded.h"
#include "audio/replayer_control.h"
#include "platform/clock.h"
#include "platform/window.h"
#include "replayer/module_loader.h"
#include "screen/logo.h"
#include "screen/picture.h"
#include "screen/screen_buffer.h"
#include "screen/screen_layout.h"
#include "screen/screen_palette.h"
#include "screen/text_pager.h"
#include "shell/display_device.h"
#include "shell/frame_presentation.h"

namespace {

// Fills the whole ScreenBuffer with ClearColour.
void ClearScreen() { ScreenFill(0, 0, ScreenWidth, ScreenHeight, ClearColour); }

}  // namespace

void StartupSequence() {
    // The foreground window, not mainWindow: the sound binds its cooperative level to it.
    ReplayerInit(WindowGetForeground());
    ReplayerLoad(ModuleImage, ModuleImageBytes);
    LoadPalette(displayDevice.palette, PictureResource + PicturePaletteOffset);
    pagerState.glyphBase = PictureResource + PicturePixelsOffset;
    PagerInit();
    DrawScreenLayout();
    // Before the pause, so that the first frame already changes the logo's frame.
    logoState.lastToggle = ClockTickCount();
    ClockSleep(StartupPauseMillis);
    ReplayerStart();
}

void ShutdownSequence() {
    ClearScreen();
    // Whether or not the window has the focus; an active program draws one more step on it.
    PresentFrame();
    BlankPalette(displayDevice.palette);
    ReplayerStop();
    ClockSleep(ShutdownPauseMillis);
    DisplayClose();
    CursorShow(1);
}
