// The page around the show: it starts an instance of the show on the first click or key (browsers
// let sound start only then), draws its frames on the canvas, plays its sound through an audio
// worklet (morvex_sound.js) that keeps a copy of the show's sound buffer, and turns the page's
// keys, focus and visibility into the show's inputs. With ?test in the address it offers
// window.morvexTest to the end-to-end test.
'use strict';
(function () {
  const Width = 640;
  const Height = 480;
  const Rate = 44100;
  // The show's inputs (web_host.h).
  const Input = { FocusGained: 1, FocusLost: 2, Escape: 3 };

  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', { alpha: false });
  const image = context.createImageData(Width, Height);
  const text = document.getElementById('text');
  const again = document.getElementById('again');
  const testing = new URLSearchParams(location.search).has('test');

  const state = {
    running: false,
    ended: false,
    inputs: [],
    focused: true,
    blurred: false,
    hidden: document.hidden,
    pending: null,        // ends the show's current sleep
    frameWaiter: null,    // ends it at the next animation frame
    frameRequested: false,
    frames: 0,
    audio: null,
    sound: null,          // the worklet's node
    run: 0,               // numbers each start of the show
    played: null,         // tells the show what its device has played
    pcm: [],
    clickAt: 0,
    soundAt: 0,
  };

  function fit() {
    const scale = Math.min(window.innerWidth / Width, window.innerHeight / Height);
    const width = Math.round(Width * scale);
    const height = Math.round(Height * scale);
    canvas.style.width = width + 'px';
    canvas.style.height = height + 'px';
    canvas.style.left = Math.floor((window.innerWidth - width) / 2) + 'px';
    canvas.style.top = Math.floor((window.innerHeight - height) / 2) + 'px';
  }

  function say(message, offerAgain) {
    text.textContent = message;
    text.parentElement.style.display = message ? '' : 'none';
    again.style.display = offerAgain ? 'inline-block' : 'none';
  }

  function onFrame() {
    state.frameRequested = false;
    const waiter = state.frameWaiter;
    state.frameWaiter = null;
    if (waiter) waiter(true);
  }

  // Web Audio at the show's own rate; the browser converts it to the device's. Made at the first
  // click or key; the show starts once its device is ready, or without sound when there is none.
  function openAudio() {
    if (state.audio) return state.audioReady;
    try {
      state.audio = new AudioContext({ sampleRate: Rate });
    } catch (error) {
      console.warn('Morvex: no sound output:', error);
      state.audioReady = Promise.resolve();
      return state.audioReady;
    }
    state.audioReady = (async () => {
      try {
        await state.audio.audioWorklet.addModule('morvex_sound.js');
        const node = new AudioWorkletNode(state.audio, 'morvex-sound',
          { numberOfInputs: 0, outputChannelCount: [2], processorOptions: { testing } });
        node.port.onmessage = (event) => played(event.data);
        node.connect(state.audio.destination);
        state.sound = node;
      } catch (error) {
        // An audio worklet needs a secure context: https, or this computer.
        console.warn('Morvex: no sound output:', error);
      }
    })();
    return state.audioReady;
  }

  function played(report) {
    if (report.run !== state.run) return;
    if (state.soundAt === 0) state.soundAt = performance.now();
    if (report.pcm) state.pcm.push(report.pcm);
    if (state.played) state.played(report.frames);
  }

  // What the show's instance calls (morvex_library.js).
  const page = {
    sleep(milliseconds, untilFrame, wakeUp) {
      let timer = 0;
      const finish = (frame) => {
        if (state.pending !== finish) return;
        state.pending = null;
        state.frameWaiter = null;
        clearTimeout(timer);
        try {
          wakeUp(frame ? 1 : 0);
        } catch (error) {
          // The end of the show ends its instance by throwing through the page's call.
          if (!state.ended) throw error;
        }
      };
      state.pending = finish;
      timer = setTimeout(() => finish(false), milliseconds);
      if (untilFrame) {
        state.frameWaiter = finish;
        if (!state.frameRequested) {
          state.frameRequested = true;
          requestAnimationFrame(onFrame);
        }
      }
    },
    // Called from inside the show: the sleep ends once the show has returned to the page.
    wake() {
      const finish = state.pending;
      if (finish) queueMicrotask(() => finish(false));
    },
    present(rgba, flipped) {
      image.data.set(rgba);
      context.putImageData(image, 0, 0);
      if (flipped) ++state.frames;
    },
    takeInput() {
      return state.inputs.length > 0 ? state.inputs.shift() : 0;
    },
    hasInput() {
      return state.inputs.length > 0;
    },
    cursor(visible) {
      canvas.style.cursor = visible ? '' : 'none';
    },
    message(message, caption) {
      console.error(caption + ': ' + message);
      say(caption + ' ' + message, false);
    },
    exit() {
      state.running = false;
      state.ended = true;
      state.played = null;
      page.cursor(true);
      say('The show has ended.', true);
    },
    soundOpen() {
      if (state.sound) state.sound.port.postMessage({ type: 'open' });
      return state.sound !== null;
    },
    soundWrite(offset, bytes) {
      state.sound.port.postMessage({ type: 'write', offset, bytes: bytes.buffer }, [bytes.buffer]);
    },
    soundPlay(cursor, bytes, looping, tell) {
      state.played = tell;
      state.sound.port.postMessage({ type: 'play', cursor, bytes, looping, run: state.run });
    },
    soundStop() {
      state.sound.port.postMessage({ type: 'stop' });
    },
  };

  function input(code) {
    if (!state.running) return;
    state.inputs.push(code);
    page.wake();
  }

  // The show has the focus while the page is visible and its window has not lost the focus.
  function updateFocus() {
    const focused = !state.blurred && !state.hidden;
    if (focused === state.focused) return;
    state.focused = focused;
    input(focused ? Input.FocusGained : Input.FocusLost);
  }

  function start() {
    if (state.running) return;
    state.running = true;
    state.ended = false;
    state.inputs = [];
    // The show starts with the focus; it is told at once if the page has lost it.
    state.focused = true;
    updateFocus();
    state.frames = 0;
    state.pcm = [];
    state.clickAt = performance.now();
    state.soundAt = 0;
    state.run += 1;
    const ready = openAudio();
    if (state.audio) state.audio.resume();
    say('', false);
    ready.then(() => createMorvex({ page: page }));
  }

  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else document.documentElement.requestFullscreen().catch(() => {});
  }

  window.addEventListener('resize', fit);
  window.addEventListener('blur', () => { state.blurred = true; updateFocus(); });
  window.addEventListener('focus', () => { state.blurred = false; updateFocus(); });
  document.addEventListener('visibilitychange', () => { state.hidden = document.hidden; updateFocus(); });
  // The first click or key starts the show, but Escape, which asks for no show. Once it has
  // ended, the button starts it again.
  function firstStart() {
    if (!state.running && !state.ended) start();
  }

  window.addEventListener('keydown', (event) => {
    // A key on the link to the player follows it.
    if (event.repeat || event.target.closest('a')) return;
    if (event.key === 'f' || event.key === 'F') {
      toggleFullscreen();
      firstStart();
    } else if (event.key === 'Escape') {
      input(Input.Escape);
    } else if (!state.running) {
      firstStart();
    } else {
      return;
    }
    event.preventDefault();
  });
  canvas.addEventListener('click', firstStart);
  text.parentElement.addEventListener('click', (event) => {
    if (!event.target.closest('a')) firstStart();
  });
  again.addEventListener('click', start);
  document.getElementById('fullscreen').addEventListener('click', () => {
    toggleFullscreen();
    firstStart();
  });
  fit();

  if (testing) {
    window.morvexTest = {
      get frames() { return state.frames; },
      get running() { return state.running; },
      // Milliseconds from the click or key that started the show to its first sound.
      get soundDelay() { return state.soundAt > 0 ? state.soundAt - state.clickAt : -1; },
      pcm() {
        const all = new Int16Array(state.pcm.reduce((n, chunk) => n + chunk.length, 0));
        let at = 0;
        for (const chunk of state.pcm) {
          all.set(chunk, at);
          at += chunk.length;
        }
        return all;
      },
      pixels() { return new Uint8Array(image.data); },
    };
  }
})();
