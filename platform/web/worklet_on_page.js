// Audio worklets on the page's thread, for browsers that give the page none (they give them only to
// pages from https or from this computer). A page imports this module where its audio context has
// no audioWorklet, and then makes its sound as it would in a worklet: addModule() runs the
// processor's script unchanged, with the worklet's base class and registerProcessor given to it,
// and each AudioWorkletNode (this module's, in place of the browser's, which some browsers offer
// even where they cannot make one) is a ScriptProcessorNode that calls its processor's process()
// for each 128 frames, so that it plays the same samples. What is lost is the audio thread: a stall
// of the page's thread longer than the node's buffer breaks the sound up.

// Web Audio renders 128 frames at a time.
const Quantum = 128;
// Frames the node asks the page for at a time (93 ms): the show played through this size before it
// had a worklet; a smaller one breaks up at shorter stalls.
const BufferFrames = 4096;

const processors = new Map();
let portOfNext = null;

globalThis.AudioWorkletProcessor = class {
  constructor() {
    this.port = portOfNext;
  }
};

globalThis.registerProcessor = (name, processor) => processors.set(name, processor);

const worklet = {
  async addModule(script) {
    await import(new URL(script, document.baseURI).href);
  },
};
Object.defineProperty(BaseAudioContext.prototype, 'audioWorklet', { get: () => worklet, configurable: true });

// What the pages use of a node: its port, connect() and onprocessorerror. As in a worklet, a
// processor that throws is stopped and the node told.
globalThis.AudioWorkletNode = class {
  constructor(context, name, options) {
    const Processor = processors.get(name);
    if (!Processor) throw new DOMException(`no processor ${name} is registered`, 'InvalidStateError');
    const channel = new MessageChannel();
    this.port = channel.port1;
    this.onprocessorerror = null;
    this.node = context.createScriptProcessor(BufferFrames, 0, options.outputChannelCount[0]);
    const channels = Array.from({ length: options.outputChannelCount[0] }, () => new Float32Array(Quantum));
    let processor;
    portOfNext = channel.port2;
    try {
      processor = new Processor(options);
    } catch (error) {
      // A worklet tells of it once the node is made, when the page can listen.
      setTimeout(() => this.stop(error));
      return;
    } finally {
      portOfNext = null;
    }
    const quantum = [channels];
    this.node.onaudioprocess = (event) => {
      const outputs = channels.map((_, c) => event.outputBuffer.getChannelData(c));
      try {
        for (let at = 0; at < BufferFrames; at += Quantum) {
          for (const samples of channels) samples.fill(0);
          processor.process([], quantum, {});
          channels.forEach((samples, c) => outputs[c].set(samples, at));
        }
      } catch (error) {
        this.stop(error);
      }
    };
  }

  connect(destination) {
    this.node.connect(destination);
  }

  stop(error) {
    this.node.onaudioprocess = null;
    this.node.disconnect();
    console.error('Morvex: the sound stopped:', error);
    if (this.onprocessorerror) this.onprocessorerror(new ErrorEvent('processorerror', { error }));
  }
};
