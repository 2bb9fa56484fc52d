#pragma once
// The page's side of the web backend: the functions of morvex_library.js that the backend calls.
// The page (morvex_page.js) answers them with its canvas, its audio worklet and its events.

#include <cstdint>

extern "C" {
// Suspends the show until `milliseconds` have passed, the page has woken it (an event signalled,
// an input arrived) or, when `untilFrame` is nonzero, the browser's next animation frame is due.
// Returns 1 when that frame is due, else 0.
int32_t morvex_web_sleep(uint32_t milliseconds, int32_t untilFrame);
// Ends the current sleep of the show at once; for the page's own callbacks.
void morvex_web_wake();
// Shows one 640x480 frame of RGBA bytes; `flipped` counts it as a presented frame.
void morvex_web_present(const uint8_t* rgba, int32_t flipped);
// The next input of the page (see WebInput), or 0 when there is none.
int32_t morvex_web_take_input();
// Nonzero while an input waits to be taken.
int32_t morvex_web_has_input();
// The size of the page's window in CSS pixels: width for 0, height for 1.
int32_t morvex_web_screen_size(int32_t which);
void morvex_web_cursor(int32_t visible);
void morvex_web_message(const char* text, const char* caption);
// The show has ended with `code`: the page offers to start it again.
void morvex_web_exit(uint32_t code);
// Whether the page has a sound output to play through; it clears its copy of the sound buffer.
int32_t morvex_web_sound_open();
// `count` bytes of the sound buffer from `offset` on are now those at `bytes`.
void morvex_web_sound_write(uint32_t offset, const uint8_t* bytes, uint32_t count);
// Plays the first `bufferBytes` of the buffer from the byte `cursor` on, round and round if
// `looping`, and tells WebSoundPlayed what it has played.
void morvex_web_sound_play(uint32_t cursor, uint32_t bufferBytes, int32_t looping);
void morvex_web_sound_stop();
}

// The page's inputs, as morvex_web_take_input gives them.
enum WebInput : int32_t {
    WebInputNone = 0,
    WebInputFocusGained = 1,
    WebInputFocusLost = 2,
    WebInputEscape = 3,
};
