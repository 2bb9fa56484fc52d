#include "platform/headless/headless_display.h"

#include "platform/headless/headless_clock.h"
#include "platform/headless/headless_log.h"

#include <cstring>

namespace {

struct HeadlessDisplay {
    PlatformResult stepFaults[HeadlessDisplayStepCount];
    uint32_t lockFaultsLeft;
    PlatformResult lockFault;
    PlatformResult flipFault;
    bool loseAtFlip;
    bool taken;
    uint32_t refusedRestores;
    uint32_t presented;
    uint8_t lastFrame[HeadlessFrameRgbBytes];
    uint8_t lastIndices[HeadlessWidth * HeadlessHeight];
    void (*listener)(uint32_t, const uint8_t*);
};

HeadlessDisplay display;

void Capture(const EmulatedPicture& picture) {
    uint8_t* out = display.lastFrame;
    for (uint32_t y = 0; y < HeadlessHeight; ++y) {
        const uint8_t* row = picture.pixels + y * static_cast<uint32_t>(picture.pitch);
        std::memcpy(display.lastIndices + y * HeadlessWidth, row, HeadlessWidth);
        for (uint32_t x = 0; x < HeadlessWidth; ++x, out += 3) {
            const PaletteEntry colour = picture.palette != nullptr ? picture.palette[row[x]] : PaletteEntry{};
            out[0] = colour.red;
            out[1] = colour.green;
            out[2] = colour.blue;
        }
    }
}

PlatformResult Lock() {
    if (display.lockFaultsLeft == 0) return PlatformOk;
    --display.lockFaultsLeft;
    HeadlessRecord("Lock fails", display.lockFault);
    return display.lockFault;
}

// The flip waits for the retrace, whether the surfaces are there to flip or not.
PlatformResult Flip() {
    HeadlessWaitForRetrace();
    if (const PlatformResult fault = display.flipFault) {
        display.flipFault = PlatformOk;
        HeadlessRecord("Flip fails", fault);
        return fault;
    }
    if (display.loseAtFlip) {
        display.loseAtFlip = false;
        EmulatedDisplayLose();
    }
    return PlatformOk;
}

PlatformResult Restore() {
    if (display.taken) return HeadlessFailure;
    if (display.refusedRestores == 0) return PlatformOk;
    --display.refusedRestores;
    return HeadlessFailure;
}

}  // namespace

PlatformResult HostDisplayCall(EmulatedDisplayCall call) {
    switch (call) {
        case EmulatedDisplayCall::Lock:
            return Lock();
        case EmulatedDisplayCall::Flip:
            return Flip();
        case EmulatedDisplayCall::Restore:
            return Restore();
        case EmulatedDisplayCall::Close:
            return PlatformOk;
        default:
            return display.stepFaults[static_cast<uint32_t>(call)];
    }
}

bool HostPresent(const EmulatedPicture& picture, bool flipped) {
    if (!flipped) return true;
    Capture(picture);
    ++display.presented;
    if (display.listener != nullptr) display.listener(display.presented, display.lastFrame);
    return true;
}

void HeadlessFailDisplayStep(HeadlessDisplayStep step, PlatformResult code) {
    display.stepFaults[static_cast<uint32_t>(step)] = code;
}

void HeadlessFailLocks(uint32_t count, PlatformResult code) {
    display.lockFaultsLeft = count;
    display.lockFault = code;
}

void HeadlessLoseSurfaces(uint32_t refusedRestores) {
    EmulatedDisplayLose();
    display.refusedRestores = refusedRestores;
}

void HeadlessFailNextFlip(PlatformResult code) { display.flipFault = code; }

void HeadlessLoseSurfacesAtNextFlip() { display.loseAtFlip = true; }

void HeadlessSetPitch(int32_t pitch) { EmulatedDisplaySetPitch(pitch); }

void HeadlessTakeDisplay() {
    display.taken = true;
    EmulatedDisplayLose();
}

void HeadlessGiveBackDisplay() { display.taken = false; }

uint32_t HeadlessPresentedFrames() { return display.presented; }
const uint8_t* HeadlessLastFrame() { return display.lastFrame; }
const uint8_t* HeadlessLastFrameIndices() { return display.lastIndices; }
void HeadlessSetFrameListener(void (*listener)(uint32_t, const uint8_t*)) { display.listener = listener; }

uint8_t* HeadlessSurfacePixels(uint32_t which) { return EmulatedSurfacePixels(which); }
int32_t HeadlessSurfacePitch() { return EmulatedSurfacePitch(); }
PaletteEntry* HeadlessPaletteEntries() { return EmulatedPaletteEntries(); }
HeadlessDisplayCounts HeadlessDisplayCallCounts() { return EmulatedDisplayCallCounts(); }
bool HeadlessDisplayHeld() { return EmulatedDisplayHeld(); }
uint32_t HeadlessDisplayMisuses() { return EmulatedDisplayMisuses(); }

void HeadlessDisplayReset() {
    std::memset(&display, 0, sizeof display);
    EmulatedDisplayReset();
    EmulatedDisplaySetFill(HeadlessUnwritten);
}
