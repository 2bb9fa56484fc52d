#!/usr/bin/env bash
# A release is the same bytes however often it is built: scripts/release.sh runs in two clones of
# the repository's HEAD commit at different paths, one after the other, and every file in the two dist/
# folders must be equal. Then the first release is checked as its users meet it
# (check_release.sh), against the tools of a native build.
# Usage: release_twice.sh NATIVE_BUILD
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 NATIVE_BUILD (build/ci, say)" >&2; exit 2; }
native=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
repo=$(git -C "$here" rev-parse --show-toplevel)
# The commit of this moment: the repository may move on while the releases are built.
commit=$(git -C "$repo" rev-parse HEAD)
scratch=$(mktemp -d /tmp/morvex-release-twice.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
first=$scratch/one/morvex
second=$scratch/two/at/another/path/morvex-clone

for clone in "$first" "$second"; do
  git clone -q --no-hardlinks "$repo" "$clone"
  git -C "$clone" checkout -q --detach "$commit"
  echo "== release in $clone"
  (cd "$clone" && bash scripts/release.sh)
done

echo "== the two releases' SHA256SUMS, side by side"
paste -d '|' "$first/dist/SHA256SUMS" "$second/dist/SHA256SUMS" | sed 's/|/\n    /'
[ "$(cd "$first/dist" && ls | xargs)" = "$(cd "$second/dist" && ls | xargs)" ] || {
  echo "release twice: the two dist/ folders hold different files" >&2
  exit 1
}
for file in "$first"/dist/*; do
  cmp "$file" "$second/dist/${file##*/}" || { echo "release twice: ${file##*/} differs" >&2; exit 1; }
done
echo "release twice: every file the same"

# Checked by the check of the same commit.
version=$(sed -n 's/^project(Morvex VERSION \([0-9.]*\) .*/\1/p' "$first/CMakeLists.txt")
bash "$first/tests/release/check_release.sh" "$first/dist" "$version" "$native/assets/icon/morvex.ico" "$native/tests/show_probe" \
  "$native/assets/picture/picture.rix" "$native/tools/dm2render"
