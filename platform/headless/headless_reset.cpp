#include "platform/headless/headless_reset.h"

#include "platform/headless/headless_clock.h"
#include "platform/headless/headless_display.h"
#include "platform/headless/headless_log.h"
#include "platform/headless/headless_window.h"

void HeadlessReset() {
    HeadlessClockReset();
    HeadlessLogReset();
    HeadlessDisplayReset();
    HeadlessWindowReset();
}
