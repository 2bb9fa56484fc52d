#!/usr/bin/env bash
# Builds the show and plays it. Until the show itself exists this renders the show's music to
# build/music.wav with dm2render.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh build
cmake --preset default
cmake --build --preset default -j "$(nproc)"
build/default/tools/dm2render --embedded --seconds 120 -o build/music.wav
echo "The music is in build/music.wav"
