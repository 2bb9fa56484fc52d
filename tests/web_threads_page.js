// The page as web_threads_test sees it under node: a sleep is a timer that a wake ends early.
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
};
