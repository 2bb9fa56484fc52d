#!/usr/bin/env bash
# Builds the show and the module player for web browsers and serves both pages on this machine
# only, at the addresses it prints. The folder it serves, build/web/site/, is what a person copies
# to any static web host: the pages need no special headers. Their sound runs in an audio worklet,
# which browsers give only to pages from https or from this computer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh web
# Debian's emcc runs on the machine's node, which finds emscripten's modules here.
export NODE_PATH=/usr/share/nodejs
cmake --preset web
cmake --build --preset web -j "$(nproc)"

port=${MORVEX_WEB_PORT:-8080}
echo "The show in a browser: http://127.0.0.1:$port/"
echo "The module player: http://127.0.0.1:$port/player.html (Ctrl+C stops the server)"
exec /usr/bin/python3 -m http.server --bind 127.0.0.1 --directory build/web/site "$port"
