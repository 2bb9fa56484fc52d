#!/usr/bin/env bash
# Builds a release of the checked-out commit into dist/: the Windows zip, the Debian package, the
# web folder's zip, the source tarball, and SHA256SUMS for the four. Everything is built from the
# source tarball in a scratch folder, without git, with every time stamp taken from the commit's
# date, so that the same commit gives the same bytes wherever and whenever it is built.
# Usage: scripts/release.sh
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh release

fail() { echo "release: $*" >&2; exit 1; }
version=$(sed -n 's/^project(Morvex VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
[ -n "$version" ] || fail "no version in the project() of CMakeLists.txt"
package_version=$(dpkg-parsechangelog -l debian/changelog -S Version)
[ "$package_version" = "$version-1" ] || fail "debian/changelog is at $package_version, the project at $version"
git diff --quiet HEAD -- || echo "release: changes that are not committed are not in the release" >&2

export SOURCE_DATE_EPOCH
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct HEAD)
export TZ=UTC LC_ALL=C.UTF-8
# Debian's emcc runs on the machine's node, which finds emscripten's modules here.
export NODE_PATH=/usr/share/nodejs
umask 022
jobs=$(nproc)
name=morvex-$version
arch=$(dpkg-architecture -qDEB_HOST_ARCH)
work=$(mktemp -d "${TMPDIR:-/tmp}/morvex-release.XXXXXX")
trap 'rm -rf "$work"' EXIT
out=$work/dist
mkdir "$out"

# zip_folder DIR ZIP: the files of DIR at its top, in sorted order, with the commit's time and
# fixed modes, and no owner or other extra fields.
zip_folder() {
  find "$1" -type f -exec chmod 644 {} + -exec touch -d "@$SOURCE_DATE_EPOCH" {} +
  (cd "$1" && find . -type f | sed 's|^\./||' | sort | zip -X -D -9 -q "$2" -@)
}

echo "== source: $name.tar.gz"
git archive --format=tar --prefix="$name/" HEAD | gzip -9n >"$out/$name.tar.gz"
tar -xzf "$out/$name.tar.gz" -C "$work"
src=$work/$name

echo "== Debian package"
(cd "$src" && dpkg-buildpackage -b -us -uc -j"$jobs")
mv "$work/morvex_${version}-1_$arch.deb" "$out/"

echo "== Windows"
(cd "$src" && cmake --preset win32 -DMORVEX_BUILD_TESTS=OFF && cmake --build --preset win32 -j "$jobs")
windows=$work/windows
mkdir "$windows"
cp "$src/build/win32/platform/win32/morvex.exe" "$windows/"
# Text files as Windows shows them: CRLF line ends.
sed "s/@PROJECT_VERSION@/$version/; s/\$/\r/" "$src/packaging/windows/README.txt" >"$windows/README.txt"
sed 's/$/\r/' "$src/LICENSE" >"$windows/LICENSE.txt"
zip_folder "$windows" "$out/$name-windows-x86.zip"

echo "== web"
# Its data are made by the native tools the Windows build made for itself.
(cd "$src" && cmake --preset web -DMORVEX_BUILD_TESTS=OFF -DMORVEX_HOST_TOOLS="$src/build/win32/host-tools" &&
  cmake --build --preset web -j "$jobs")
zip_folder "$src/build/web/site" "$out/$name-web.zip"

(cd "$out" && sha256sum -- * >SHA256SUMS)
mkdir -p dist
cp -- "$out"/* dist/
echo "== dist/"
(cd dist && ls -l -- "$name.tar.gz" "morvex_${version}-1_$arch.deb" "$name-windows-x86.zip" "$name-web.zip" SHA256SUMS)
