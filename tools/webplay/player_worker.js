// The module player's work off the page's thread besides the sound: the listing of a module, and
// its WAV file rendered as dm2render renders it.
import { instantiateCore } from './player_core.js';

// The WAV file is gathered in parts of this size.
const PartBytes = 1 << 20;

let core = null;
let parts = [];
let part = null;
let filled = 0;

function keep(bytes) {
  for (let at = 0; at < bytes.length; ) {
    if (part === null) {
      part = new Uint8Array(PartBytes);
      filled = 0;
    }
    const count = Math.min(bytes.length - at, PartBytes - filled);
    part.set(bytes.subarray(at, at + count), filled);
    filled += count;
    at += count;
    if (filled === PartBytes) {
      parts.push(part);
      part = null;
    }
  }
}

const page = {
  wavWrite: keep,
  wavProgress: (done, total) => postMessage({ type: 'progress', done, total }),
};

onmessage = (event) => {
  const message = event.data;
  if (message.type === 'start') {
    core = instantiateCore(message.module, page);
    postMessage({ type: 'ready', limit: core.exports.PlayerModuleLimit() });
    return;
  }
  const x = core.exports;
  if (message.type === 'info') {
    core.put(message.module, message.name);
    const at = x.PlayerInfo();
    postMessage({ type: 'info', serial: message.serial, text: core.text(at !== 0 ? at : x.PlayerError()), listed: at !== 0 });
  } else if (message.type === 'wav') {
    core.name(message.model);
    // The page names only models the worklet knew.
    const model = Math.max(x.PlayerModelByName(), 0);
    core.put(message.module, message.name);
    parts = [];
    part = null;
    const done = x.PlayerWav(model, message.led ? 1 : 0, message.muted, message.solo) !== 0;
    if (part !== null) parts.push(part.subarray(0, filled));
    const wav = done ? new Blob(parts, { type: 'audio/wav' }) : null;
    parts = [];
    part = null;
    postMessage({ type: 'wav', serial: message.serial, wav, error: done ? null : core.text(x.PlayerError()) });
  }
};
