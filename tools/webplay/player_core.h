#pragma once
// The web player's core, compiled to WebAssembly without any JavaScript of the compiler's: the page
// instantiates it in its audio worklet, which plays, and in its worker, which lists a module and
// renders its WAV file. Each function takes plain numbers and the two buffers below, which the
// page writes before the call.

#include "paula/paula_state.h"

#include <cstdint>

// The most frames one PlayerFill renders.
inline constexpr uint32_t PlayerMaxFrames = 1024;

// What the worklet reports to the page, read from memory as 32-bit numbers.
struct PlayerStatus {
    uint32_t tick;     // ticks played of the song
    uint32_t endTick;  // the ticks it plays for: once through to its loop
    uint32_t entry;    // the first track's entry, from 0
    uint32_t entries;
    uint32_t line;   // the line last played, 0 to 15
    uint32_t muted;  // bit v: voice v
    uint32_t solo;
    uint32_t paused;
    uint32_t ended;
    int32_t peaks[VoiceCount];  // each voice's highest level (0 to 32767) since the last report
};
static_assert(sizeof(PlayerStatus) == 13 * 4);

extern "C" {
// Where the page writes a module of `bytes` bytes, or null for more than PlayerModuleLimit() + 1:
// the page reads no more of a file than that, enough to have it refused as too large.
uint8_t* PlayerModuleBuffer(uint32_t bytes);
// Where the page writes a name of `bytes` bytes of UTF-8; a zero byte follows it.
char* PlayerNameBuffer(uint32_t bytes);
// The largest module taken, in bytes.
uint32_t PlayerModuleLimit();

// Takes the module written, named by the name written, and plays it once through from its start;
// 0 and the loader's reason in PlayerError when it is not a module.
int32_t PlayerLoad();
// The reason the last call refused its module: one line naming it and the problem.
const char* PlayerError();
// The Amiga model (AmigaModel) named by the name written: "a500", "a1200", "" for none; -1 for
// any other name.
int32_t PlayerModelByName();
// The Amiga's output filter of `model` (AmigaModel), with the LED filter if `led`.
void PlayerFilter(uint32_t model, int32_t led);
// A key of dm2play's (PlayKeyAction) for `voice` (0 to 3, for mute and solo).
void PlayerKey(uint32_t action, uint32_t voice);
// Renders up to `frames` frames (at most PlayerMaxFrames) into PlayerFrames, and what each voice
// plays of them into PlayerScope; returns the frames of the song among them, the rest silence.
uint32_t PlayerFill(uint32_t frames);
const StereoSample* PlayerFrames();
// For each frame, one sample per voice of what it plays, its volume included.
const int16_t* PlayerScope();
// The status now; reading it starts the peaks afresh.
const PlayerStatus* PlayerReport();

// The listing of dm2info for the module written under the name written; null and PlayerError when
// it is not a module.
const char* PlayerInfo();
// Renders the module written once through, as dm2render does with the filter of `model`, the LED
// filter if `led` and the voices muted and soloed (bit v: voice v), and hands the WAV file's bytes
// in order to the page's player_wav_write; 0 and PlayerError when it is not a module.
int32_t PlayerWav(uint32_t model, int32_t led, uint32_t muted, uint32_t solo);
}
