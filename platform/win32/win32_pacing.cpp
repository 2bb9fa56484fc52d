#include "platform/win32/win32_pacing.h"

#include "platform/frame_pacing.h"

#include <windows.h>

#include <mmsystem.h>

namespace {

// The timer period asked for while the show runs, in ms; the default of 15.6 ms would make the
// holds uneven.
constexpr UINT TimerPeriodMillis = 1;
constexpr int64_t MillisPerSecond = 1000;

struct Win32Pacing {
    int64_t ticksPerSecond;  // of the performance counter
    int64_t refresh;         // in ticks
    int64_t lastFlip;
    uint32_t rate;
    bool timerPeriodSet;
    bool flipMark;
};

Win32Pacing pacing{0, 0, 0, FramePacingDefaultRate, false, false};

int64_t Now() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

}  // namespace

void Win32PacingStart(uint32_t reportedRate) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    pacing.ticksPerSecond = frequency.QuadPart;
    pacing.rate = FramePacingRate(reportedRate);
    pacing.refresh = pacing.ticksPerSecond / pacing.rate;
    pacing.lastFlip = Now();
    if (!pacing.timerPeriodSet) pacing.timerPeriodSet = timeBeginPeriod(TimerPeriodMillis) == TIMERR_NOERROR;
}

void Win32PacingStop() {
    if (pacing.timerPeriodSet) timeEndPeriod(TimerPeriodMillis);
    pacing.timerPeriodSet = false;
}

// The hold sleeps whole milliseconds, rounded up: it ends at most about a millisecond late, which
// the rule absorbs.
void Win32PacingHoldFlip() {
    pacing.flipMark = true;
    const int64_t now = Now();
    pacing.lastFlip = FramePacingFlipTime(pacing.lastFlip, pacing.refresh, now);
    if (pacing.lastFlip <= now) return;
    const int64_t millis =
        ((pacing.lastFlip - now) * MillisPerSecond + pacing.ticksPerSecond - 1) / pacing.ticksPerSecond;
    Sleep(static_cast<DWORD>(millis));
}

bool Win32PacingTakeFlipMark() {
    const bool mark = pacing.flipMark;
    pacing.flipMark = false;
    return mark;
}

uint32_t Win32PacingRefreshMillis() { return static_cast<uint32_t>(MillisPerSecond / pacing.rate); }
