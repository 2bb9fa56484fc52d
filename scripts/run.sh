#!/usr/bin/env bash
# Builds the show and starts it full screen. On a machine without a display it says so and has
# the capture tool record the first 20 seconds of the show instead: frames as PNG files and the
# sound as a WAV file.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh build
# Only what the show needs: the tests come with scripts/test.sh.
cmake --preset default -DMORVEX_BUILD_TESTS=OFF
cmake --build --preset default -j "$(nproc)"

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/default/morvex
fi

out=build/capture
echo "No display here: recording the first 20 seconds of the show with morvex-capture instead."
rm -rf "$out"
build/default/tools/morvex-capture --seconds 20 --every 60 --out "$out"
echo "The frames (one a second, and the last) are in $out/frame-*.png; the sound is in $out/show.wav."
