#!/usr/bin/env bash
# Builds everything and runs every test: the native build with warnings as errors, the sanitizer
# build, and short bounded runs of the fuzz targets.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh test
jobs=$(nproc)

for preset in ci sanitize fuzz; do
  echo "== $preset"
  cmake --preset "$preset"
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done
