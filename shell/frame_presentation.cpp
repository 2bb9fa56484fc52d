#include "shell/frame_presentation.h"

#include "screen/logo.h"
#include "screen/screen_buffer.h"
#include "screen/text_pager.h"
#include "shell/app_main.h"
#include "shell/display_device.h"
#include "shell/frame_conversion.h"

namespace {

// LogoUpdate then PagerStep, while appActive is nonzero; nothing otherwise.
void UpdateScreenContent() {
    if (appActive == 0) return;
    LogoUpdate();
    PagerStep();
}

}  // namespace

void PresentFrame() {
    UpdateScreenContent();
    SurfaceDescription& desc = displayDevice.surfaceDesc;
    desc.size = SurfaceDescriptionSize;
    desc.flags = DescribesPitch;
    if (!LockBackBuffer()) return;
    ConvertScreen(ScreenBuffer, desc.pixels, desc.pitch);
    UnlockAndFlip();
}
