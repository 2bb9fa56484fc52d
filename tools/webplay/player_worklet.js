// The module player's sound: its core plays on the audio thread, so that nothing the page's thread
// does can hold the sound up. The page sends modules, keys and filters; the worklet reports where
// the song is, what each voice plays and, for the page's test, every frame it played.
import { instantiateCore } from './player_core.js';

// Web Audio renders 128 frames at a time.
const Quantum = 128;
// Render quanta between reports: 512 frames, 86 reports a second, more than a display refreshes.
const ReportQuanta = 4;
const ReportFrames = Quantum * ReportQuanta;
const Voices = 4;
// The fields of the core's PlayerStatus, in order.
const StatusFields = ['tick', 'endTick', 'entry', 'entries', 'line', 'muted', 'solo', 'paused', 'ended'];
const Peaks = StatusFields.length;

class PlayerProcessor extends AudioWorkletProcessor {
  constructor(options) {
    super();
    this.core = instantiateCore(options.processorOptions.module);
    this.testing = options.processorOptions.testing;
    this.serial = 0;   // the song playing, as the page numbered it; 0 for none
    this.ended = false;
    this.quanta = 0;
    this.played = 0;   // frames of the song in this report
    this.scope = new Int16Array(Voices * ReportFrames);
    this.pcm = this.testing ? new Int16Array(2 * ReportFrames) : null;
    this.port.onmessage = (event) => this.receive(event.data);
  }

  receive(message) {
    const x = this.core.exports;
    switch (message.type) {
      case 'load': {
        this.report();
        const taken = this.core.put(message.module, message.name);
        const loaded = taken && x.PlayerLoad() !== 0;
        this.serial = loaded ? message.serial : 0;
        this.ended = false;
        this.port.postMessage({ type: 'loaded', serial: message.serial, loaded,
                                error: loaded ? null : this.core.text(x.PlayerError()), status: this.status() });
        break;
      }
      case 'stop':
        this.report();
        this.serial = 0;
        break;
      case 'key':
        x.PlayerKey(message.action, message.voice);
        this.report();
        break;
      case 'filter': {
        // The page names only the models of its list.
        this.core.name(message.model);
        x.PlayerFilter(Math.max(x.PlayerModelByName(), 0), message.led ? 1 : 0);
        break;
      }
    }
  }

  status() {
    const x = this.core.exports;
    const fields = this.core.view(Int32Array, x.PlayerReport(), Peaks + Voices);
    const status = {};
    StatusFields.forEach((name, k) => { status[name] = fields[k] >>> 0; });
    status.peaks = Array.from(fields.subarray(Peaks));
    return status;
  }

  // What the page hears of the song since the last report.
  report() {
    if (this.serial === 0) return;
    const played = this.played;
    this.port.postMessage({
      type: 'report', serial: this.serial, status: this.status(), played,
      scope: played > 0 ? this.scope.slice(0, Voices * played) : null,
      pcm: this.pcm && played > 0 ? this.pcm.slice(0, 2 * played) : null,
    });
    this.played = 0;
    this.quanta = 0;
  }

  process(inputs, outputs) {
    if (this.serial === 0 || this.ended) return true;
    const x = this.core.exports;
    const left = outputs[0][0];
    const right = outputs[0][1];
    const frames = x.PlayerFill(Quantum);
    const pcm = this.core.view(Int16Array, x.PlayerFrames(), 2 * Quantum);
    for (let i = 0; i < Quantum; ++i) {
      left[i] = pcm[2 * i] / 32768;
      right[i] = pcm[2 * i + 1] / 32768;
    }
    if (frames > 0) {
      this.scope.set(this.core.view(Int16Array, x.PlayerScope(), Voices * frames), Voices * this.played);
      if (this.pcm) this.pcm.set(pcm.subarray(0, 2 * frames), 2 * this.played);
      this.played += frames;
    }
    if (++this.quanta === ReportQuanta) this.report();
    if (frames < Quantum && !this.ended && this.status().ended) {
      this.ended = true;
      this.report();
      this.port.postMessage({ type: 'ended', serial: this.serial });
    }
    return true;
  }
}

registerProcessor('morvex-player', PlayerProcessor);
