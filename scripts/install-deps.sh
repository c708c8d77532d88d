#!/bin/sh
# Installs every Debian package the build, the tests and the demo use. Safe to run again.
# fp-utils brings the CHM compiler (chmcmd, on Debian 12 from fp-utils-3.2.2) for the help
# file, libchm-bin the reader its test uses; dpkg-dev and lintian build and check the .deb.
# clang-19 (in Debian 12 and 13) compiles the sanitizer run, llvm-19 symbolizes its reports:
# Debian 12's clang 14 crashes on the literal suffix inside some braced lists.
#
# The Windows product is 32-bit: Debian's i686 mingw-w64 builds it, Wine's 32-bit
# part (wine32 from the i386 architecture, which this script adds) runs its
# tests, and nsis makes its installer. With --windows only that part is installed
# (scripts/build-windows.sh asks for it).
set -eu
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
LINUX_PKGS="build-essential cmake ninja-build pkg-config qt6-base-dev libpugixml-dev libgtest-dev libcli11-dev \
python3 python3-dbf python3-dbfread gdal-bin libxml2-utils xvfb xauth x11-utils fonts-liberation \
clang libclang-rt-dev clang-19 libclang-rt-19-dev llvm-19 libxcb1-dev \
qt6-translations-l10n fp-utils libchm-bin dpkg-dev lintian"
WINDOWS_PKGS="cmake ninja-build g++-mingw-w64-i686-posix binutils-mingw-w64-i686 wine wine32:i386 nsis \
googletest libcli11-dev dpkg-dev xz-utils zip ca-certificates python3 fp-utils xvfb xauth"
case "${1:-}" in
  --windows) PKGS=$WINDOWS_PKGS ;;
  "") PKGS="$LINUX_PKGS $WINDOWS_PKGS" ;;
  *) echo "uso: $0 [--windows]" >&2; exit 2 ;;
esac

update=""
if [ "$(dpkg --print-architecture)" = amd64 ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  $SUDO dpkg --add-architecture i386
  update=1
fi
missing=""
for p in $PKGS; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing="$missing $p"
done
if [ -n "$missing" ] || [ -n "$update" ]; then
  $SUDO apt-get update -qq
fi
if [ -n "$missing" ]; then
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing
fi
