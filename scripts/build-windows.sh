#!/bin/sh
# Cross-builds the converter for 32-bit Windows on Debian (i686 mingw-w64,
# static, large-address-aware), with its core tests, and packs what a school
# installs:
#   build-windows/dist/transzarbo.exe (and TransZarboWinITACA.exe when built)
#   build-windows/dist/TransZarboWinITACA-instalar.exe, the installer (NSIS)
#   build-windows/TransZarboWinITACA-windows.zip
# pugixml comes from Debian's source package, GoogleTest from Debian's
# googletest sources; both are built with the same toolchain. Safe to run again:
# what is already built is kept.
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
out="$root/build-windows"
deps="$out/deps"
toolchain="$root/cmake/mingw-w64-i686.cmake"
triplet=i686-w64-mingw32
mkdir -p "$out/src" "$deps"

sh scripts/install-deps.sh --windows

# A build made for another width (the 64-bit one of earlier versions) is
# started again; the downloaded sources are kept.
if [ "$(cat "$out/triplet" 2>/dev/null)" != "$triplet" ]; then
  find "$out" -mindepth 1 -maxdepth 1 ! -name src -exec rm -rf {} +
  mkdir -p "$deps"
  echo "$triplet" >"$out/triplet"
fi

# pugixml's Debian source package, through an apt configuration of our own that
# lists the suite's sources: the machine's apt set-up is left alone.
if [ ! -f "$out/src/pugixml.done" ]; then
  apt="$out/src/apt"
  rm -rf "$apt"
  mkdir -p "$apt/parts" "$apt/lists/partial" "$apt/cache/archives/partial"
  suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
  cat >"$apt/parts/debian-src.sources" <<SOURCES
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $suite
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
  aptopts="-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts=$apt/parts \
-o Dir::State::Lists=$apt/lists -o Dir::Cache=$apt/cache -o Debug::NoLocking=1"
  if [ "$(id -u)" -eq 0 ]; then aptopts="$aptopts -o APT::Sandbox::User=root"; fi
  # shellcheck disable=SC2086
  apt-get $aptopts update -qq
  rm -rf "$out/src/pugixml" "$out/src"/pugixml_*
  (cd "$out/src" && apt-get $aptopts source --download-only pugixml >/dev/null &&
   dpkg-source --no-check -x pugixml_*.dsc pugixml >/dev/null)
  touch "$out/src/pugixml.done"
fi

# pugixml and GoogleTest, static, into the dependency prefix.
build_dep() {  # name source-dir cmake-options...
  name=$1 src=$2
  shift 2
  [ -f "$out/$name.done" ] && return 0
  cmake -S "$src" -B "$out/$name" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$deps" -DBUILD_SHARED_LIBS=OFF "$@" >/dev/null
  cmake --build "$out/$name" -j2 >/dev/null
  cmake --install "$out/$name" >/dev/null
  touch "$out/$name.done"
}
build_dep pugixml-build "$out/src/pugixml" -DPUGIXML_BUILD_TESTS=OFF
build_dep googletest-build /usr/src/googletest -DBUILD_GMOCK=OFF -Dgtest_disable_pthreads=OFF

# CLI11 is headers only; its relocatable package file goes along.
mkdir -p "$deps/include" "$deps/share/cmake"
rm -rf "$deps/include/CLI" "$deps/share/cmake/CLI11"
cp -r /usr/include/CLI "$deps/include/CLI"
cp -r /usr/share/cmake/CLI11 "$deps/share/cmake/CLI11"

launcher=""
if command -v ccache >/dev/null; then launcher="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"; fi
# shellcheck disable=SC2086
cmake -S . -B "$out" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DTZ_WINDOWS_DEPS="$deps" $launcher \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DTZ_WERROR=ON -DTZ_BUILD_GUI=OFF >/dev/null
cmake --build "$out" -j2

# What a school gets: the programs, the sample school and a short guide.
rm -rf "$out/dist" "$out/package"
mkdir -p "$out/dist" "$out/package/TransZarboWinITACA/ejemplos"
for program in transzarbo TransZarboWinITACA; do
  exe=$(find "$out" -path "$out/deps" -prune -o -path "$out/package" -prune -o -path "$out/winapp-test" -prune \
    -o -path "$out/installer-test" -prune -o -name "$program.exe" -type f -print | head -n 1)
  if [ -n "$exe" ]; then
    "$triplet-strip" -o "$out/dist/$program.exe" "$exe"
  fi
done
cp "$out"/dist/*.exe "$out/package/TransZarboWinITACA/"
cp examples/*.xml "$out/package/TransZarboWinITACA/ejemplos/"
cp packaging/windows/LEEME.txt "$out/package/TransZarboWinITACA/"
if [ -f "$out/help/ITACA.chm" ]; then cp "$out/help/ITACA.chm" "$out/package/TransZarboWinITACA/"; fi
zip="$out/TransZarboWinITACA-windows.zip"
rm -f "$zip"
(cd "$out/package" && zip -qr -X "$zip" TransZarboWinITACA)

# The installer, from the same files.
installer="$out/dist/TransZarboWinITACA-instalar.exe"
rm -f "$installer"
makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$(sed -n 's/^project(TransZarboWinItaca VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)" \
  -DPACKAGE="$out/package/TransZarboWinITACA" -DOUTFILE="$installer" packaging/windows/instalar.nsi
echo "Hecho: $out/dist/, $zip y $installer"
