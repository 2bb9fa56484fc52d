#!/usr/bin/env bash
# Builds everything and runs every test: the native build with warnings as errors (with the
# end-to-end runs of the native show), the sanitizer build, and short bounded runs of the fuzz
# targets.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh test
jobs=$(nproc)

for preset in ci sanitize fuzz; do
  echo "== $preset"
  cmake --preset "$preset"
  cmake --build --preset "$preset" -j "$jobs"
  # The end-to-end runs of the native show (label e2e) belong to the ci pass.
  exclude=()
  [ "$preset" = ci ] || exclude=(-LE e2e)
  ctest --preset "$preset" -j "$jobs" "${exclude[@]}"
done
