#!/usr/bin/env bash
# Builds everything and runs every test: the format check, the native build with warnings as
# errors, the Windows executable with its tests under Wine and, from the native build, its
# end-to-end test (label e2e), the web build with its own test under node and its end-to-end test
# in headless Chromium (label e2e too), the sanitizer build, the thread sanitizer over the tests
# that run threads (label threads), short bounded runs of the fuzz targets, and a release built
# twice from the commit, which must give the same bytes, checked as its users meet it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh test
jobs=$(nproc)
# The end-to-end tests that failed on their first run, each with that run's output.
first_failures=$(mktemp -d /tmp/morvex-e2e.XXXXXX)
show_first_failures() {
  for log in "$first_failures"/*.log; do
    [ -e "$log" ] || continue
    echo "== e2e: $(head -n 1 "$log") failed its first run:"
    tail -n +2 "$log"
  done
  rm -rf "$first_failures"
}
trap show_first_failures EXIT

# Runs the one test of the ci preset named exactly `name`.
ci_test() {
  ctest --preset ci -R "^$(printf '%s' "$1" | sed 's|[].[*^$+?(){}/\\]|\\&|g')\$" </dev/null
}

# The end-to-end tests run the executables under a virtual X server, a sound server and Wine, one
# at a time. A sound server can drop out on a busy machine: a failed test gets a second run, which
# must pass, and its first failure is shown again at the end of the run, so that none goes unseen.
e2e_tests() {
  local name log
  ctest --preset ci -N --label-regex e2e | sed -n 's/^ *Test *#[0-9]*: //p' | while IFS= read -r name; do
    log=$first_failures/$(printf '%s' "$name" | tr -c 'A-Za-z0-9._-' _).log
    echo "$name" >"$log"
    ci_test "$name" 2>&1 | tee -a "$log" && rm "$log" && continue
    echo "== e2e: $name failed; its second run"
    ci_test "$name"
  done
}

# Whether this is a git checkout, not the source tarball of a release.
in_git() { [ -e .git ]; }

echo "== format"
# Every C++ source as .clang-format has it (the tracked ones in a git checkout); `clang-format -i
# FILE` mends one.
if in_git; then
  git ls-files -z '*.cpp' '*.h'
else
  find . -path ./build -prune -o -path ./dist -prune -o \( -name '*.cpp' -o -name '*.h' \) -print0
fi | xargs -0 clang-format --dry-run --Werror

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
e2e_tests

for preset in sanitize fuzz; do
  echo "== $preset"
  cmake --preset "$preset"
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs" --label-exclude e2e
done

echo "== tsan"
# Only the tests that run threads: the rest would add a long build and find nothing more.
cmake --preset tsan
cmake --build --preset tsan -j "$jobs" --target threaded_tests
ctest --preset tsan -j "$jobs" --label-regex threads

echo "== release, twice"
# Built from a commit in two clones, so only in a git checkout: the tarball of a release is not one.
if in_git; then
  bash tests/release/release_twice.sh build/ci
else
  echo "not a git checkout: no release is built"
fi
