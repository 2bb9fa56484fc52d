#include "platform/headless/headless_reset.h"

#include "platform/headless/headless_clock.h"
#include "platform/headless/headless_display.h"
#include "platform/headless/headless_log.h"
#include "platform/headless/headless_sound.h"
#include "platform/headless/headless_threads.h"
#include "platform/headless/headless_window.h"

void HeadlessReset() {
    HeadlessThreadsReset();
    HeadlessClockReset();
    HeadlessLogReset();
    HeadlessDisplayReset();
    HeadlessWindowReset();
    HeadlessSoundReset();
    HeadlessSetTimeListener(HeadlessSoundTime);
}
