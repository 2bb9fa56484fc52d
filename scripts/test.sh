#!/usr/bin/env bash
# Builds everything and runs every test: the native build with warnings as errors, the Windows
# executable with its tests under Wine and, from the native build, its end-to-end test (label
# e2e), the web build and its end-to-end test in headless Chromium (label e2e too), the sanitizer
# build, and short bounded runs of the fuzz targets.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh test
jobs=$(nproc)

echo "== ci"
cmake --preset ci
cmake --build --preset ci -j "$jobs"

echo "== win32"
# The data of the Windows executable are made by the tools just built.
cmake --preset win32 -DMORVEX_HOST_TOOLS="$PWD/build/ci"
cmake --build --preset win32 -j "$jobs"
ctest --preset win32 -j "$jobs"

echo "== web"
# The page's data are made by the tools of the ci build too; its test is among the ci build's e2e.
cmake --preset web -DMORVEX_HOST_TOOLS="$PWD/build/ci"
cmake --build --preset web -j "$jobs"
ctest --preset web -j "$jobs"

echo "== ci tests"
ctest --preset ci -j "$jobs" --label-exclude e2e
# The end-to-end tests run the executables under a virtual X server, a sound server and Wine, one
# at a time. A sound server can drop out on a busy machine: each such test gets a second run, and
# a fault of the show fails both.
ctest --preset ci --label-regex e2e --repeat until-pass:2

for preset in sanitize fuzz; do
  echo "== $preset"
  cmake --preset "$preset"
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs" --label-exclude e2e
done
