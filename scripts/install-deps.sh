#!/usr/bin/env bash
# Installs the Debian packages a task needs, when they are missing.
# Usage: scripts/install-deps.sh build|web|test|release
set -euo pipefail

build=(cmake ninja-build g++ pkg-config libcxxopts-dev libpng-dev liblz4-dev libsdl2-dev)
# morvex-capture --video runs FFmpeg; the show and the other tools do without it.
video=(ffmpeg)
# The Windows executable: the MinGW-w64 cross compiler, then Wine (32-bit, with the Mesa drivers
# its DirectDraw draws through), a virtual X server and a sound server to run it under.
win32=(g++-mingw-w64-i686 binutils-mingw-w64-i686)
wine=(wine wine32:i386 libgl1:i386 libgl1-mesa-dri:i386 libglx-mesa0:i386 xvfb pulseaudio pulseaudio-utils
      libx11-dev libxtst-dev libxdamage-dev x11-utils)
# The native show's end-to-end test runs it under a virtual X server with a null sound sink.
e2e=(xvfb pulseaudio pulseaudio-utils libx11-dev libxtst-dev libxfixes-dev libxdamage-dev)
# The show for web browsers: Emscripten (with its node), a server for the page, and the headless
# browser its end-to-end test drives.
web=(emscripten nodejs python3 chromium)
# A release: the Debian package's tools and checks, the archives, and the Windows executable's
# resources read back.
release=(debhelper dpkg-dev lintian desktop-file-utils man-db zip unzip python3-pefile)
# The test command checks the format of the sources first.
test=("${build[@]}" "${video[@]}" clang-format googletest libgtest-dev libbenchmark-dev clang libclang-rt-14-dev "${win32[@]}"
      "${wine[@]}" "${e2e[@]}" "${web[@]}" "${release[@]}")

case "${1:-}" in
  build) wanted=("${build[@]}") ;;
  # The page's data are made by a native build of the tools.
  web) wanted=("${build[@]}" "${web[@]}") ;;
  test) wanted=("${test[@]}") ;;
  # The web and the Windows builds too, and the package's build dependencies.
  release) wanted=("${build[@]}" emscripten nodejs "${win32[@]}" "${release[@]}") ;;
  *) echo "usage: $0 build|web|test|release" >&2; exit 2 ;;
esac

missing=()
for package in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
echo "Installing: ${missing[*]}"
if [[ " ${missing[*]}" == *":i386"* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  "${sudo[@]}" dpkg --add-architecture i386
fi
# Another installation may hold the package lock for a while: wait for it rather than fail.
apt=(env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600)
"${sudo[@]}" "${apt[@]}" update -q
"${sudo[@]}" "${apt[@]}" install -y -q --no-install-recommends "${missing[@]}"
