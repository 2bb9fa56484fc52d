#pragma once
// The show's sound in the page: the page's audio worklet is the device. It keeps a copy of the
// sound buffer, which every unlock updates at once, and plays it on the audio thread with a
// cursor of its own, so that what the show has written ahead plays on while the page's thread is
// busy. The page tells the backend what the device has played (WebSoundPlayed); the model's
// cursor follows while the show waits, one notification at a time.

// Moves the model's cursor on towards what the device has played, up to and including the next
// notification position, whose thread must run before the cursor passes another. False when the
// cursor has caught up.
bool WebSoundFollow();
