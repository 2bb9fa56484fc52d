#include "platform/sdl/sdl_sound_ring.h"

#include "platform/threads.h"

#include <cstring>

namespace {

// Signals the notifications at the offsets from `from` (included) to `to` (excluded).
void SignalPassed(const SoundRing& ring, uint32_t from, uint32_t to) {
    for (uint32_t k = 0; k < ring.notificationCount; ++k) {
        const uint32_t offset = ring.notifications[k].offset;
        if (offset >= from && offset < to) EventSignal(ring.notifications[k].event);
    }
}

}  // namespace

void SoundRingPlay(SoundRing& ring, uint8_t* out, uint32_t count) {
    while (count > 0 && ring.playing && ring.bytes > 0) {
        const uint32_t toEnd = ring.bytes - ring.cursor;
        const uint32_t step = count < toEnd ? count : toEnd;
        std::memcpy(out, ring.data + ring.cursor, step);
        SignalPassed(ring, ring.cursor, ring.cursor + step);
        ring.cursor += step;
        out += step;
        count -= step;
        if (ring.cursor < ring.bytes) continue;
        ring.cursor = 0;
        ring.playing = ring.looping;
    }
    std::memset(out, 0, count);
}
