#!/usr/bin/env bash
# Checks a release's files as their users meet them. The package: lintian without an error or a
# warning; unpacked, the show and the tools it holds answer --version with the release's version,
# each has a manual page that man formats without a warning and that names every option of the
# program's --help; the desktop entry is valid; the copyright file is machine-readable; the
# changelogs, the icons at their sizes and dependencies worked out from the binaries are there. The
# Windows zip: the executable, README.txt and LICENSE.txt with CRLF line ends; the executable at
# most 64 KiB with its icon and version resource read back and matched, and, unpacked into an
# empty folder, run end to end under Wine. The web zip: both pages' files, the show's page with the
# version and the favicon.
# The source: one folder, no git. And SHA256SUMS.
# Usage: check_release.sh DIST VERSION ICON.ico PROBE PICTURE DM2RENDER
set -euo pipefail
[ $# -eq 6 ] || { echo "usage: $0 DIST VERSION ICON.ico PROBE PICTURE DM2RENDER" >&2; exit 2; }
dist=$1 version=$2 icon=$3 probe=$4 picture=$5 dm2render=$6
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d /tmp/morvex-release-check.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "release check: $*" >&2; exit 1; }
arch=$(dpkg-architecture -qDEB_HOST_ARCH)
deb=$dist/morvex_${version}-1_$arch.deb
export LC_ALL=C.UTF-8

echo "-- SHA256SUMS"
(cd "$dist" && sha256sum --strict -c SHA256SUMS)

echo "-- the package: lintian"
lintian --fail-on error,warning "$deb" 2> >(grep -v 'running with root privileges' >&2)
root=$scratch/deb
dpkg-deb -x "$deb" "$root"
dpkg-deb -f "$deb" Depends | grep -q 'libsdl2-2\.0-0' || fail "Depends lacks SDL2: $(dpkg-deb -f "$deb" Depends)"

echo "-- the package: programs and their manual pages"
programs=$(cd "$root/usr/bin" && ls | xargs)
[ "$programs" = "dm2compile dm2decompile dm2info dm2play dm2render morvex morvex-capture" ] || fail "/usr/bin holds: $programs"
for program in $programs; do
  answer=$("$root/usr/bin/$program" --version) || fail "$program --version failed"
  [ "$answer" = "$program (Morvex) $version" ] || fail "$program --version says: $answer"
  page=$root/usr/share/man/man1/$program.1.gz
  [ -f "$page" ] || fail "no manual page for $program"
  warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man -l $program.1.gz warns: $warnings"
  source=$(zcat "$page" | sed 's/\\-/-/g')
  for option in $("$root/usr/bin/$program" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
    grep -q -- "$option" <<<"$source" || fail "the manual page of $program does not name $option"
  done
done

echo "-- the package: menu, icons, documents"
desktop-file-validate "$root/usr/share/applications/morvex.desktop"
grep -qx 'Icon=morvex' "$root/usr/share/applications/morvex.desktop" || fail "the desktop entry names another icon"
for size in 16 32 48 64 128 256; do
  png=$root/usr/share/icons/hicolor/${size}x${size}/apps/morvex.png
  file "$png" | grep -q "PNG image data, $size x $size" || fail "$png: $(file -b "$png")"
done
[ -f "$root/usr/share/icons/hicolor/scalable/apps/morvex.svg" ] || fail "no scalable icon"
doc=$root/usr/share/doc/morvex
head -n 1 "$doc/copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "the copyright file is not in the machine-readable format"
zcat "$doc/changelog.gz" | grep -q "^## $version\$" || fail "the changelog has no entry for $version"
[ -f "$doc/changelog.Debian.gz" ] || fail "no changelog.Debian.gz"

echo "-- the Windows zip"
windows=$scratch/windows
mkdir "$windows"
unzip -q "$dist/morvex-$version-windows-x86.zip" -d "$windows"
[ "$(cd "$windows" && ls | xargs)" = "LICENSE.txt README.txt morvex.exe" ] || fail "the zip holds: $(ls "$windows")"
for text in README.txt LICENSE.txt; do
  awk '!/\r$/ { print FILENAME ":" NR ": no CR at the end of the line"; bad = 1 } END { exit bad }' \
    "$windows/$text" || fail "$text has lines without CRLF"
done
grep -q "^Morvex $version"$'\r'"\$" "$windows/README.txt" || fail "README.txt does not say version $version"
size=$(stat -c %s "$windows/morvex.exe")
echo "morvex.exe: $size bytes"
[ "$size" -le 65536 ] || fail "morvex.exe is $size bytes, more than 64 KiB"
/usr/bin/python3 "$here/pe_resources.py" "$windows/morvex.exe" "$icon" "$version"
bash "$here/../e2e/win32_show.sh" "$windows/morvex.exe" "$probe" "$picture" "$dm2render"

echo "-- the web zip"
web=$scratch/web
mkdir "$web"
unzip -q "$dist/morvex-$version-web.zip" -d "$web"
for file in index.html morvex_page.js morvex_sound.js morvex.js morvex.wasm favicon.ico player.html player_page.js \
  player_core.js player_worklet.js player_worker.js player.wasm; do
  [ -f "$web/$file" ] || fail "the web zip lacks $file"
done
grep -q "Morvex $version<" "$web/index.html" || fail "the page does not show version $version"
cmp "$web/favicon.ico" "$icon" || fail "the favicon is not the icon"

echo "-- the source"
tar -tzf "$dist/morvex-$version.tar.gz" >"$scratch/members"
grep -qv "^morvex-$version/" "$scratch/members" && fail "the source has members outside morvex-$version/"
for file in CMakeLists.txt README.md LICENSE CHANGELOG.md debian/control scripts/test.sh; do
  grep -qx "morvex-$version/$file" "$scratch/members" || fail "the source lacks $file"
done
grep -q '/\.git/' "$scratch/members" && fail "the source holds git's files"
echo "release check: all good"
