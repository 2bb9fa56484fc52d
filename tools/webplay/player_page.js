// The module player page: a playlist of module files (picked, dropped, or named by ?url= in the
// address) played as dm2play plays them, once through each, with its keys and buttons for them,
// each voice's oscilloscope and level, dm2info's listing, the Amiga's output filters (?amiga=,
// ?led) and the song saved as dm2render writes it. The sound core runs in the audio worklet
// (player_worklet.js); the listing and the WAV file are made in a worker (player_worker.js). With
// ?test in the address it offers window.morvexPlayerTest to the end-to-end test.
'use strict';
(function () {
  const Rate = 44100;
  const Voices = 4;
  const TicksPerSecond = 50;
  // Samples of each voice drawn: 23 ms.
  const ScopeFrames = 1024;
  // The loudest a voice plays alone: sample 127 at volume 63, gain 98 x 255 x 256, shifted by 16.
  const ScopeFullScale = 12496;
  // dm2play's meter spans 48 dB; a level falls by this share of it at each refresh.
  const MeterRangeDb = 48;
  const LevelFall = 0.02;
  // The keys of dm2play, as the core numbers them (PlayKeyAction).
  const Action = { Pause: 0, Mute: 1, Solo: 2, Back: 5, Forward: 6 };
  const Lines = 20; // of refusals kept on the page
  const HearPrompt = 'Click or press a key to hear it.';

  const $ = (id) => document.getElementById(id);
  const encoder = new TextEncoder();
  const decoder = new TextDecoder();
  const address = new URLSearchParams(location.search);
  const testing = address.has('test');

  const state = {
    list: [],         // { name, file, url, module, refused }
    at: -1,           // the item playing
    serial: 0,        // numbers each song sent to the worklet
    request: 0,       // numbers each choice of a song; a later one wins
    started: false,   // a song was asked for since the page opened or the list ended
    audio: null,
    node: null,
    worker: null,
    ready: null,      // resolves once the worklet and the worker can take modules
    limit: 0,         // the largest module the core takes
    loads: new Map(), // serial to the answer the load waits for
    status: null,     // the worklet's last report of the song playing
    model: '',
    led: false,
    scopes: Array.from({ length: Voices }, () => new Int16Array(2 * ScopeFrames)),
    scopeAt: 0,
    levels: new Array(Voices).fill(0),
    canvases: [],
    changed: true,    // the voices are to be drawn again
    saving: 0,        // the serial of the song being saved
    savingName: '',
    pcm: [],
    frames: 0,        // times the voices were drawn
    clickAt: 0,
    soundAt: 0,
  };

  function line(text) {
    const messages = $('messages');
    const p = document.createElement('p');
    p.textContent = text;
    messages.append(p);
    while (messages.children.length > Lines) messages.firstChild.remove();
  }

  function prompt(text) {
    $('prompt').textContent = text;
  }

  function clock(ticks) {
    const seconds = Math.floor(ticks / TicksPerSecond);
    return `${Math.floor(seconds / 60)}:${String(seconds % 60).padStart(2, '0')}`;
  }

  const voicesIn = (set) => [1, 2, 3, 4].filter((voice) => (set >> (voice - 1)) & 1);

  // --- the worklet and the worker

  async function compileCore() {
    const response = await fetch('player.wasm');
    if (!response.ok) throw new Error(`player.wasm: ${response.status} ${response.statusText}`);
    return WebAssembly.compile(await response.arrayBuffer());
  }

  // Made at the first click or key: browsers let sound start only then.
  function startAudio() {
    if (state.ready) return state.ready;
    state.clickAt = performance.now();
    try {
      state.audio = new AudioContext({ sampleRate: Rate });
    } catch (error) {
      state.ready = Promise.reject(new Error(`no sound output here: ${error.message}`));
      return state.ready;
    }
    // A page may make its sound only after a click or a key: files dropped first wait for one.
    state.audio.onstatechange = () => {
      if (state.audio.state === 'running' && $('prompt').textContent === HearPrompt) prompt('');
    };
    state.ready = (async () => {
      if (!state.audio.audioWorklet)
        throw new Error('this browser gives the page no audio worklet (it needs https, or this computer)');
      const [module] = await Promise.all([compileCore(), state.audio.audioWorklet.addModule('player_worklet.js')]);
      state.node = new AudioWorkletNode(state.audio, 'morvex-player',
        { numberOfInputs: 0, outputChannelCount: [2], processorOptions: { module, testing } });
      state.node.port.onmessage = (event) => fromWorklet(event.data);
      state.node.onprocessorerror = () => line('No sound: the player stopped with an error');
      state.node.connect(state.audio.destination);
      state.worker = new Worker('player_worker.js', { type: 'module' });
      const ready = new Promise((resolve, reject) => {
        state.workerReady = resolve;
        state.worker.onerror = (event) => reject(new Error(`the player's worker did not start: ${event.message}`));
      });
      state.worker.onmessage = (event) => fromWorker(event.data);
      state.worker.postMessage({ type: 'start', module });
      await ready;
      sendFilter();
    })();
    state.ready.catch((error) => {
      console.error('Morvex player:', error);
      line(`No sound: ${error.message}`);
    });
    return state.ready;
  }

  function fromWorklet(message) {
    if (message.type === 'loaded') {
      const answer = state.loads.get(message.serial);
      state.loads.delete(message.serial);
      if (answer) answer(message);
      return;
    }
    if (message.serial !== state.serial) return;
    if (message.type === 'report') {
      if (message.played > 0 || !sameStatus(state.status, message.status)) state.changed = true;
      state.status = message.status;
      for (let v = 0; v < Voices; ++v) {
        const share = meter(message.status.peaks[v]);
        if (share > state.levels[v]) state.levels[v] = share;
      }
      if (message.played > 0) {
        keepScope(message.scope, message.played);
        if (state.soundAt === 0) state.soundAt = performance.now();
        if (message.pcm) state.pcm.push(message.pcm);
      }
    } else if (message.type === 'ended') {
      play(state.at + 1, 1);
    }
  }

  function sameStatus(a, b) {
    return a !== null && ['tick', 'endTick', 'muted', 'solo', 'paused', 'ended'].every((field) => a[field] === b[field]);
  }

  function fromWorker(message) {
    if (message.type === 'ready') {
      state.limit = message.limit;
      state.workerReady();
    } else if (message.type === 'info') {
      if (message.serial === state.serial) $('info').textContent = decoder.decode(message.text);
      if (!message.listed) console.warn('Morvex player:', decoder.decode(message.text));
    } else if (message.type === 'progress') {
      $('save').textContent = `Saving ${Math.floor((100 * message.done) / message.total)}%`;
    } else if (message.type === 'wav') {
      saved(message);
    }
  }

  function sendFilter() {
    if (state.node) state.node.port.postMessage({ type: 'filter', model: encoder.encode(state.model), led: state.led });
  }

  // --- the playlist

  // At most one byte more than the core takes: enough for it to refuse the file as too large.
  async function readAtMost(response, limit) {
    const reader = response.body.getReader();
    const chunks = [];
    let total = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      chunks.push(value);
      total += value.length;
      if (total > limit) {
        reader.cancel();
        break;
      }
    }
    const bytes = new Uint8Array(Math.min(total, limit));
    let at = 0;
    for (const chunk of chunks) {
      const part = chunk.subarray(0, bytes.length - at);
      bytes.set(part, at);
      at += part.length;
    }
    return bytes.buffer;
  }

  async function read(item) {
    if (item.module) return item.module;
    const limit = state.limit + 1;
    if (item.file) {
      item.module = await item.file.slice(0, limit).arrayBuffer();
    } else {
      let response;
      try {
        response = await fetch(item.url);
      } catch (error) {
        throw new Error(`${item.name}: cannot fetch: ${error.message}`);
      }
      if (!response.ok) throw new Error(`${item.name}: cannot fetch: ${response.status} ${response.statusText}`);
      item.module = await readAtMost(response, limit);
    }
    return item.module;
  }

  function load(item, module) {
    const serial = ++state.serial;
    return new Promise((resolve) => {
      state.loads.set(serial, resolve);
      state.node.port.postMessage({ type: 'load', serial, module: module.slice(0), name: encoder.encode(item.name) });
    });
  }

  function refuse(item, reason) {
    item.refused = true;
    line(reason);
    showList();
  }

  // Plays the first file that is a module from `index` on, going by `step`, as dm2play goes
  // through its files: back from the first starts the first again.
  async function play(index, step) {
    const request = ++state.request;
    state.started = true;
    prompt('');
    try {
      await startAudio();
    } catch {
      return;
    }
    for (let i = index; ; i += step) {
      if (i < 0) {
        i = 0;
        step = 1;
      }
      if (i >= state.list.length) break;
      const item = state.list[i];
      if (item.refused) continue;
      let module;
      try {
        module = await read(item);
      } catch (error) {
        refuse(item, error.message);
        continue;
      }
      const answer = await load(item, module);
      if (request !== state.request) return;
      if (!answer.loaded) {
        refuse(item, decoder.decode(answer.error));
        continue;
      }
      state.at = i;
      state.status = answer.status;
      if (state.audio.state !== 'running') prompt(HearPrompt);
      state.pcm = [];
      clearVoices();
      $('info').textContent = '';
      state.worker.postMessage({ type: 'info', serial: answer.serial, module: module.slice(0), name: encoder.encode(item.name) });
      showList();
      return;
    }
    if (request !== state.request) return;
    state.node.port.postMessage({ type: 'stop' });
    state.serial += 1;
    state.status = null;
    clearVoices();
    state.started = false;
    showList();
    prompt(state.list.some((item) => !item.refused) ? 'The end of the list: play it again with space.' :
      'Open module files or drop them on the page.');
  }

  function nameOfUrl(url) {
    const parts = url.pathname.split('/');
    try {
      return decodeURIComponent(parts[parts.length - 1]) || url.href;
    } catch {
      return parts[parts.length - 1];
    }
  }

  // A module on this page's own host, so that a link plays only what the site holds.
  function itemOfUrl(text) {
    let url;
    try {
      url = new URL(text, location.href);
    } catch {
      return { name: text, refusal: `${text}: not an address` };
    }
    if (url.origin !== location.origin) return { name: text, refusal: `${text}: not on this page's host` };
    return { name: nameOfUrl(url), url: url.href };
  }

  function add(items) {
    const first = state.list.length;
    for (const item of items) {
      state.list.push({ name: item.name, file: item.file, url: item.url, module: null, refused: false });
      if (item.refusal) refuse(state.list[state.list.length - 1], item.refusal);
    }
    showList();
    return first;
  }

  function showList() {
    const list = $('list');
    list.replaceChildren(...state.list.map((item, index) => {
      const li = document.createElement('li');
      li.textContent = item.name;
      if (index === state.at && state.status) li.className = 'current';
      if (item.refused) li.className = 'refused';
      li.addEventListener('click', () => play(index, 1));
      return li;
    }));
  }

  // --- keys and buttons

  function key(action, voice = 0) {
    if (!state.status) {
      if (action === Action.Pause && state.list.length > 0) play(0, 1);
      return;
    }
    state.node.port.postMessage({ type: 'key', action, voice });
  }

  function save() {
    const item = state.list[state.at];
    if (!state.status || !item || state.saving !== 0) return;
    state.saving = state.serial;
    state.savingName = item.name.replace(/\.[^.]*$/, '') + '.wav';
    $('save').disabled = true;
    state.worker.postMessage({ type: 'wav', serial: state.serial, module: item.module.slice(0),
      name: encoder.encode(item.name), model: encoder.encode(state.model), led: state.led,
      muted: state.status.muted, solo: state.status.solo });
  }

  function saved(message) {
    $('save').disabled = false;
    $('save').textContent = 'Save WAV';
    state.saving = 0;
    if (!message.wav) {
      line(decoder.decode(message.error));
      return;
    }
    const link = document.createElement('a');
    link.href = URL.createObjectURL(message.wav);
    link.download = state.savingName;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
  }

  const keys = {
    ' ': () => key(Action.Pause),
    n: () => play(state.at + 1, 1),
    p: () => play(state.at - 1, -1),
    ArrowLeft: () => key(Action.Back),
    ArrowRight: () => key(Action.Forward),
  };

  window.addEventListener('keydown', (event) => {
    if (event.ctrlKey || event.altKey || event.metaKey || event.repeat) return;
    const target = event.target;
    if (target.tagName === 'SELECT' || (target.tagName === 'INPUT' && target.type !== 'checkbox')) return;
    resumeAudio();
    const digit = /^Digit([1-4])$/.exec(event.code);
    let act = null;
    if (digit) act = () => key(event.shiftKey ? Action.Solo : Action.Mute, Number(digit[1]) - 1);
    else act = keys[event.key.length === 1 ? event.key.toLowerCase() : event.key];
    if (!act) {
      if (!state.started && state.list.length > 0) play(0, 1);
      return;
    }
    event.preventDefault();
    if (!state.started && state.list.length > 0) play(0, 1);
    else act();
  });

  function resumeAudio() {
    if (state.audio && state.audio.state !== 'running') state.audio.resume();
  }

  // A click anywhere but on a control starts the list.
  window.addEventListener('pointerdown', (event) => {
    resumeAudio();
    if (!state.started && state.list.length > 0 && !event.target.closest('button, select, input, label, a, li'))
      play(0, 1);
  });

  $('previous').addEventListener('click', () => play(state.at - 1, -1));
  $('next').addEventListener('click', () => play(state.at + 1, 1));
  $('back').addEventListener('click', () => key(Action.Back));
  $('forward').addEventListener('click', () => key(Action.Forward));
  $('pause').addEventListener('click', () => key(Action.Pause));
  $('save').addEventListener('click', save);
  $('open').addEventListener('click', () => $('picker').click());
  $('picker').addEventListener('change', (event) => {
    const files = Array.from(event.target.files);
    event.target.value = '';
    if (files.length > 0) play(add(files.map((file) => ({ name: file.name, file }))), 1);
  });
  $('amiga').addEventListener('change', (event) => {
    state.model = event.target.value;
    sendFilter();
  });
  $('led').addEventListener('change', (event) => {
    state.led = event.target.checked;
    sendFilter();
  });

  document.addEventListener('dragover', (event) => {
    if (!event.dataTransfer.types.includes('Files')) return;
    event.preventDefault();
    event.dataTransfer.dropEffect = 'copy';
    document.body.classList.add('dropping');
  });
  document.addEventListener('dragleave', () => document.body.classList.remove('dropping'));
  document.addEventListener('drop', (event) => {
    document.body.classList.remove('dropping');
    if (event.dataTransfer.files.length === 0) return;
    event.preventDefault();
    play(add(Array.from(event.dataTransfer.files, (file) => ({ name: file.name, file }))), 1);
  });

  // --- the voices, drawn at each refresh of the display

  function meter(peak) {
    if (peak <= 0) return 0;
    return Math.max(0, 1 + (20 * Math.log10(peak / 32767)) / MeterRangeDb);
  }

  // The newest samples of each voice, in order, in the second half of its scope.
  function keepScope(scope, frames) {
    for (let v = 0; v < Voices; ++v) {
      const samples = state.scopes[v];
      const keep = Math.min(frames, ScopeFrames);
      samples.copyWithin(ScopeFrames - keep, ScopeFrames, 2 * ScopeFrames);
      for (let f = frames - keep, at = 2 * ScopeFrames - keep; f < frames; ++f, ++at) samples[at] = scope[f * Voices + v];
    }
  }

  function clearVoices() {
    state.scopes.forEach((scope) => scope.fill(0));
    state.changed = true;
  }

  function makeVoices() {
    for (let v = 0; v < Voices; ++v) {
      const box = document.createElement('div');
      box.className = 'voice';
      const canvas = document.createElement('canvas');
      const row = document.createElement('div');
      row.className = 'row';
      const label = document.createElement('span');
      label.textContent = `Voice ${v + 1}`;
      const mute = document.createElement('button');
      mute.type = 'button';
      mute.textContent = 'Mute';
      mute.title = `Mute voice ${v + 1} (${v + 1})`;
      mute.addEventListener('click', () => key(Action.Mute, v));
      const solo = document.createElement('button');
      solo.type = 'button';
      solo.textContent = 'Solo';
      solo.title = `Voice ${v + 1} alone (shift+${v + 1})`;
      solo.addEventListener('click', () => key(Action.Solo, v));
      row.append(label, mute, solo);
      box.append(canvas, row);
      $('voices').append(box);
      state.canvases.push({ canvas, context: canvas.getContext('2d'), mute, solo });
    }
  }

  function drawVoice(v, heard) {
    const { canvas, context } = state.canvases[v];
    const scale = window.devicePixelRatio || 1;
    const width = Math.round(canvas.clientWidth * scale);
    const height = Math.round(canvas.clientHeight * scale);
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
    const bar = Math.round(8 * scale);
    const wave = width - bar - 2 * scale;
    context.fillStyle = '#000';
    context.fillRect(0, 0, width, height);
    context.strokeStyle = heard ? '#7f7' : '#555';
    context.lineWidth = scale;
    context.beginPath();
    const samples = state.scopes[v];
    for (let x = 0; x < wave; ++x) {
      const sample = samples[ScopeFrames + Math.floor((x * ScopeFrames) / wave)];
      const y = height / 2 - (sample / ScopeFullScale) * (height / 2 - scale);
      if (x === 0) context.moveTo(x, y);
      else context.lineTo(x, y);
    }
    context.stroke();
    const level = Math.min(1, state.levels[v]);
    context.fillStyle = heard ? '#cc8' : '#555';
    context.fillRect(width - bar, height * (1 - level), bar, height * level);
    state.levels[v] = Math.max(0, state.levels[v] - LevelFall);
  }

  // Changes the page only where it changed.
  function show(element, text) {
    if (element.textContent !== text) element.textContent = text;
  }

  function press(button, on) {
    if (button.getAttribute('aria-pressed') !== String(on)) button.setAttribute('aria-pressed', String(on));
  }

  function drawStatus() {
    const status = state.status;
    const item = state.list[state.at];
    if (!status || !item) {
      show($('file'), state.list.length > 0 ? `${state.list.length} files` : 'No module yet');
      show($('where'), '\u00a0');
      show($('pause'), 'Play');
      return;
    }
    show($('file'), item.name + (status.paused ? ' (paused)' : ''));
    const entry = `${String(status.entry + 1).padStart(3, '0')}/${String(status.entries).padStart(3, '0')}`;
    show($('where'), `entry ${entry} \u00b7 line ${String(status.line).padStart(2, '0')} \u00b7 ` +
      `${clock(status.tick)} / ${clock(status.endTick)}`);
    show($('pause'), status.paused ? 'Play' : 'Pause');
    for (let v = 0; v < Voices; ++v) {
      press(state.canvases[v].mute, ((status.muted >> v) & 1) === 1);
      press(state.canvases[v].solo, ((status.solo >> v) & 1) === 1);
    }
  }

  // The voices are drawn again only while something in them moves: an idle page costs nothing.
  function draw() {
    const status = state.status;
    const heard = status ? (status.solo !== 0 ? status.solo : 15) & ~status.muted : 15;
    if (state.changed || state.levels.some((level) => level > 0)) {
      state.changed = false;
      for (let v = 0; v < Voices; ++v) drawVoice(v, ((heard >> v) & 1) === 1);
      ++state.frames;
    }
    drawStatus();
    requestAnimationFrame(draw);
  }

  // --- the address: ?url= (any number), ?amiga=, ?led

  makeVoices();
  window.addEventListener('resize', () => { state.changed = true; });
  if (address.has('amiga')) {
    const model = address.get('amiga');
    if (Array.from($('amiga').options).some((option) => option.value === model)) state.model = model;
    else line(`amiga=${model}: give a500 or a1200`);
  }
  state.led = address.has('led');
  $('amiga').value = state.model;
  $('led').checked = state.led;
  add(address.getAll('url').map(itemOfUrl));
  prompt(state.list.length > 0 ? 'Click or press a key to play.' : 'Open module files or drop them on the page.');
  requestAnimationFrame(draw);

  if (testing) {
    window.morvexPlayerTest = {
      state() {
        const status = state.status;
        const item = state.list[state.at];
        return {
          file: status && item ? item.name : null,
          playing: !!status && !status.paused && !status.ended,
          tick: status ? status.tick : 0,
          songTicks: status ? status.endTick : 0,
          muted: status ? voicesIn(status.muted) : [],
          solo: status ? voicesIn(status.solo) : [],
          frames: state.frames,
          // Milliseconds from the click or key that started the list to the song's first sound.
          soundDelay: state.soundAt > 0 ? state.soundAt - state.clickAt : -1,
        };
      },
      pcm() {
        const all = new Int16Array(state.pcm.reduce((n, chunk) => n + chunk.length, 0));
        let at = 0;
        for (const chunk of state.pcm) {
          all.set(chunk, at);
          at += chunk.length;
        }
        return all;
      },
    };
  }
})();
