// The show's sound device in the page, on the audio thread: a copy of the show's looping sound
// buffer, which every write of the show updates at once, played from a cursor of its own. It tells
// the page how many frames it has played, and the show's buffer follows. What the show has
// written ahead (600 ms) plays on while the page's thread is busy. With the page's test, it also
// sends every frame it played.

// Web Audio renders 128 frames at a time; the page hears of them every 8 quanta (23 ms).
const Quantum = 128;
const ReportQuanta = 8;
// The largest buffer the show's platform makes: one second of 16-bit stereo frames.
const MaxBufferFrames = 44100;

class SoundProcessor extends AudioWorkletProcessor {
  constructor(options) {
    super();
    this.samples = new Int16Array(2 * MaxBufferFrames);
    this.frames = 0;    // in the buffer that plays
    this.cursor = 0;    // the frame that plays next
    this.playing = false;
    this.looping = false;
    this.run = 0;       // the page's number for the show that plays
    this.played = 0;    // frames played since the last report
    this.quanta = 0;
    this.pcm = options.processorOptions.testing ? new Int16Array(2 * Quantum * ReportQuanta) : null;
    this.port.onmessage = (event) => this.receive(event.data);
  }

  receive(message) {
    switch (message.type) {
      case 'open':
        this.samples.fill(0);
        this.playing = false;
        break;
      case 'write':
        this.samples.set(new Int16Array(message.bytes), message.offset / 2);
        break;
      case 'play':
        this.frames = message.bytes / 4;
        this.cursor = message.cursor / 4;
        this.looping = message.looping;
        this.run = message.run;
        this.playing = true;
        break;
      case 'stop':
        this.report();
        this.playing = false;
        break;
    }
  }

  report() {
    if (this.played === 0) return;
    this.port.postMessage({ run: this.run, frames: this.played, pcm: this.pcm ? this.pcm.slice(0, 2 * this.played) : null });
    this.played = 0;
    this.quanta = 0;
  }

  process(inputs, outputs) {
    if (!this.playing) return true;
    const left = outputs[0][0];
    const right = outputs[0][1];
    let i = 0;
    for (; i < Quantum && this.playing; ++i) {
      const l = this.samples[2 * this.cursor];
      const r = this.samples[2 * this.cursor + 1];
      left[i] = l / 32768;
      right[i] = r / 32768;
      if (this.pcm) {
        this.pcm[2 * this.played] = l;
        this.pcm[2 * this.played + 1] = r;
      }
      ++this.played;
      if (++this.cursor === this.frames) {
        this.cursor = 0;
        this.playing = this.looping;
      }
    }
    if (++this.quanta === ReportQuanta || !this.playing) this.report();
    return true;
  }
}

registerProcessor('morvex-sound', SoundProcessor);
