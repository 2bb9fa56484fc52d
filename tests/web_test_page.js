// The page as the web backend's tests see it under node: a sleep is a timer that a wake ends
// early, and the sound device is a copy of the show's buffer whose playing the test drives
// (devicePlay), as the page's audio worklet plays it.
Module['page'] = {
  pending: null,
  sleep: function (milliseconds, untilFrame, wakeUp) {
    var page = this;
    var timer = setTimeout(function () { page.finish(); }, milliseconds);
    page.pending = function () {
      clearTimeout(timer);
      wakeUp(0);
    };
  },
  finish: function () {
    var pending = this.pending;
    this.pending = null;
    if (pending) pending();
  },
  wake: function () {
    var page = this;
    if (page.pending) setTimeout(function () { page.finish(); }, 0);
  },

  buffer: new Uint8Array(44100 * 4),
  tell: null,
  soundOpen: function () {
    this.buffer.fill(0);
    return true;
  },
  soundWrite: function (offset, bytes) {
    this.buffer.set(bytes, offset);
  },
  soundPlay: function (cursor, bytes, looping, tell) {
    this.tell = tell;
  },
  soundStop: function () {},
  devicePlay: function (frames) {
    if (this.tell) this.tell(frames);
  },
};
