// The player's core (player.wasm) as the player's audio worklet and its worker use it: one
// instance with the few functions it imports, and the buffers through which it takes a module
// and its name. Names and messages travel as UTF-8 bytes: an audio worklet may have no text codec.
export function instantiateCore(module, page = {}) {
  let exports = null;
  const heap = () => new Uint8Array(exports.memory.buffer);
  const imports = {
    env: {
      player_wav_write: (at, count) => page.wavWrite(heap().subarray(at, at + count)),
      player_wav_progress: (done, total) => page.wavProgress(done, total),
      // The memory's views are taken afresh at each use.
      emscripten_notify_memory_growth: () => {},
    },
    wasi_snapshot_preview1: {
      proc_exit: (code) => {
        throw new Error(`player.wasm stopped (${code})`);
      },
    },
  };
  exports = new WebAssembly.Instance(module, imports).exports;
  exports._initialize();
  return {
    exports,
    // Writes the module and its name where the next call takes them; false when it is too large.
    put(module, name) {
      const at = exports.PlayerModuleBuffer(module.byteLength);
      if (at === 0) return false;
      heap().set(new Uint8Array(module), at);
      this.name(name);
      return true;
    },
    name(bytes) {
      const at = exports.PlayerNameBuffer(bytes.length);
      heap().set(bytes, at);
    },
    // A copy of the bytes of the NUL-ended text at `at`.
    text(at) {
      const bytes = heap();
      let end = at;
      while (bytes[end] !== 0) ++end;
      return bytes.slice(at, end);
    },
    view(Type, at, count) {
      return new Type(exports.memory.buffer, at, count);
    },
  };
}
