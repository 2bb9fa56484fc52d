// The page's functions that the player's core imports (player_worker.js gives them to it); listed
// here so that the link takes them as imports.
mergeInto(LibraryManager.library, {
  player_wav_write: function () {},
  player_wav_progress: function () {},
});
