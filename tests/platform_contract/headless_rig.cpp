// The contract suite's rig on the headless backend: a reset before each case, and the event script.

#include "contract_rig.h"
#include "platform/headless/headless_clock.h"
#include "platform/headless/headless_display.h"
#include "platform/headless/headless_reset.h"
#include "platform/headless/headless_window.h"

bool RigFreshStart() {
    HeadlessReset();
    return true;
}

void RigHappen(RigInput input) {
    const uint64_t now = HeadlessRefreshCount();
    switch (input) {
        case RigInput::ActivateOn:
            return HeadlessScript(now, HeadlessEvent::ActivateOn);
        case RigInput::ActivateOff:
            return HeadlessScript(now, HeadlessEvent::ActivateOff);
        case RigInput::Escape:
            return HeadlessScript(now, HeadlessEvent::Escape);
        case RigInput::Close:
            return HeadlessScript(now, HeadlessEvent::Close);
        case RigInput::LoseDisplay:
            return HeadlessLoseSurfaces(0);
    }
}
