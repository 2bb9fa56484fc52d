#pragma once
// Result codes of the platform layer. They are the platform's own values, so a backend over the
// real system passes its results through unchanged; 0 is success, any other value a failure.

#include <cstdint>

using PlatformResult = int32_t;

inline constexpr PlatformResult PlatformOk = 0;
// The display surfaces have lost their memory (another program took the display).
inline constexpr PlatformResult DisplaySurfaceLost = static_cast<int32_t>(0x887601C2u);
// The sound buffer has lost its memory.
inline constexpr PlatformResult SoundBufferLost = static_cast<int32_t>(0x88780096u);
// A wait for an event ended by its time-out.
inline constexpr PlatformResult WaitTimedOut = 258;
// An argument the platform refuses (a bad handle, size, flag or value).
inline constexpr PlatformResult PlatformInvalidArgument = static_cast<int32_t>(0x80070057u);
// A refused request, when the platform gives no more particular code.
inline constexpr PlatformResult PlatformFailure = static_cast<int32_t>(0x80004005u);
