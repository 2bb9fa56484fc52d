#include "platform/headless/headless_log.h"

#include "platform/emulated/emulated_hooks.h"
#include "platform/headless/headless_clock.h"

#include <cstring>
#include <mutex>

namespace {

constexpr uint32_t LogCapacity = 1024;

struct HeadlessLog {
    std::mutex guard;
    HeadlessCall calls[LogCapacity];
    uint32_t count;
};

HeadlessLog headlessLog;

}  // namespace

void HeadlessRecord(const char* name, int64_t value) {
    const std::lock_guard<std::mutex> hold(headlessLog.guard);
    if (headlessLog.count < LogCapacity) headlessLog.calls[headlessLog.count] = {name, value, HeadlessNowMicros()};
    ++headlessLog.count;
}

void HostTrace(const char* call, int64_t value) { HeadlessRecord(call, value); }

uint32_t HeadlessCallCount() {
    const std::lock_guard<std::mutex> hold(headlessLog.guard);
    return headlessLog.count;
}

HeadlessCall HeadlessCallAt(uint32_t index) {
    const std::lock_guard<std::mutex> hold(headlessLog.guard);
    if (index >= headlessLog.count || index >= LogCapacity) return {"", 0, 0};
    return headlessLog.calls[index];
}

uint32_t HeadlessFindCall(const char* name, uint32_t from) {
    const uint32_t count = HeadlessCallCount();
    for (uint32_t i = from; i < count && i < LogCapacity; ++i)
        if (std::strcmp(HeadlessCallAt(i).name, name) == 0) return i;
    return count;
}

void HeadlessLogReset() {
    const std::lock_guard<std::mutex> hold(headlessLog.guard);
    headlessLog.count = 0;
}
