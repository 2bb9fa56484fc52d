#pragma once
// The pacing of flips, the same rule for every backend over a real display. A flip that the display
// held until its vertical retrace returns about one refresh after the last; one that returns much
// sooner was not held (no vertical sync: a virtual X server, Wine, some drivers) and the backend
// holds it until the refresh is over. So frames come at the display's rate on every system, and a
// display that does hold its flips sees no change. Times are in any one unit, the backend's clock's.

#include <cstdint>

// The refresh rate paced by where the display reports none, or one that no display has.
inline constexpr uint32_t FramePacingDefaultRate = 60;
inline constexpr uint32_t FramePacingMaxRate = 240;
// A flip that returns sooner than this part of a refresh after the last was not held.
inline constexpr int64_t FramePacingTolerance = 4;

// The rate to pace by, from the rate the display reports (0 when it reports none).
constexpr uint32_t FramePacingRate(int64_t reported) {
    return reported > 1 && reported <= FramePacingMaxRate ? static_cast<uint32_t>(reported) : FramePacingDefaultRate;
}

// When the flip that returned at `now` counts as made, given the last flip's time: `now` when the
// display held it, or else one refresh after the last flip, and the backend holds it until then.
// A late flip starts the count anew; a held one keeps the rate even if the hold overshoots.
constexpr int64_t FramePacingFlipTime(int64_t lastFlip, int64_t refresh, int64_t now) {
    const int64_t due = lastFlip + refresh;
    return now < due - refresh / FramePacingTolerance ? due : now;
}
