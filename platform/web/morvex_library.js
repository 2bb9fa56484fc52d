// The web backend's calls to the page (see web_host.h). Each goes to the hook of the same name on
// the object that the page gives the instance as `page` (morvex_page.js).
mergeInto(LibraryManager.library, {
  morvex_web_sleep: function (milliseconds, untilFrame) {
    return Asyncify.handleSleep(function (wakeUp) {
      Module['page'].sleep(milliseconds, untilFrame !== 0, wakeUp);
    });
  },
  morvex_web_wake: function () {
    Module['page'].wake();
  },
  morvex_web_present: function (rgba, flipped) {
    Module['page'].present(HEAPU8.subarray(rgba, rgba + 640 * 480 * 4), flipped !== 0);
  },
  morvex_web_take_input: function () {
    return Module['page'].takeInput();
  },
  morvex_web_has_input: function () {
    return Module['page'].hasInput() ? 1 : 0;
  },
  morvex_web_screen_size: function (which) {
    return which === 0 ? window.innerWidth : window.innerHeight;
  },
  morvex_web_cursor: function (visible) {
    Module['page'].cursor(visible !== 0);
  },
  morvex_web_message: function (text, caption) {
    Module['page'].message(UTF8ToString(text), UTF8ToString(caption));
  },
  morvex_web_exit: function (code) {
    Module['page'].exit(code);
  },
  morvex_web_sound_open: function () {
    return Module['page'].soundOpen() ? 1 : 0;
  },
  morvex_web_sound_write: function (offset, bytes, count) {
    Module['page'].soundWrite(offset, HEAPU8.slice(bytes, bytes + count));
  },
  // The page tells this instance of the show what its device has played.
  morvex_web_sound_play: function (cursor, bufferBytes, looping) {
    Module['page'].soundPlay(cursor, bufferBytes, looping !== 0, function (frames) {
      _WebSoundPlayed(frames);
    });
  },
  morvex_web_sound_stop: function () {
    Module['page'].soundStop();
  },
});
