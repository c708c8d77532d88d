#!/bin/sh
# Builds the Windows programs and tests (scripts/build-windows.sh) and runs
# them under Wine's 32-bit part in a fresh 32-bit prefix (WINEARCH=win32, as
# ZarboWin's would be) inside build-windows/:
#   1. the core GoogleTest suite and its Windows-only tests;
#   2. the whole cycle on the sample school with transzarbo.exe (to-zarbowin,
#      the sample solution, to-itaca), compared on Linux with the same cycle
#      run by the Linux build: the same table records, the same document apart
#      from fecha_exportacion.
# TZ_LINUX_BUILD names the Linux build to compare with (default build-test);
# its transzarbo and make_solution are built there when missing.
#
#   sh scripts/test-windows.sh --cycle EXE
# runs only the cycle, with the Windows path EXE (say, an installed
# transzarbo.exe), in the prefix and under the wineserver already set up by
# the caller (WINEPREFIX exported).
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
out="$root/build-windows"
linux="$root/${TZ_LINUX_BUILD:-build-test}"

# Wine's loader for 32-bit programs comes with wine32:i386.
WINE=/usr/lib/wine/wine
if [ ! -x "$WINE" ]; then
  echo "Falta la parte de 32 bits de Wine: instale wine32:i386 (sh scripts/install-deps.sh --windows)." >&2
  exit 1
fi

linux_tools() {
  if [ ! -x "$linux/cli/transzarbo" ] || [ ! -x "$linux/tools/make_solution" ]; then
    [ -f "$linux/CMakeCache.txt" ] || cmake -S . -B "$linux" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTZ_WERROR=ON >/dev/null
    cmake --build "$linux" -j2 --target transzarbo make_solution
  fi
}

# The whole cycle, on Linux and under Wine with the Windows program $1. Wine's
# run uses C:\ZTEMP, its default work folder, and a document path with a blank
# and an accent.
cycle() {  # windows-exe scratch-folder
  exe=$1 scratch=$2
  rm -rf "$scratch" "$WINEPREFIX/drive_c/ZTEMP"
  mkdir -p "$scratch/ZTEMP"
  cp examples/centro-ejemplo.xml "$scratch/centro.xml"
  "$linux/cli/transzarbo" to-zarbowin "$scratch/centro.xml" --workdir "$scratch/ZTEMP" >/dev/null
  "$linux/tools/make_solution" "$scratch/ZTEMP" >/dev/null
  "$linux/cli/transzarbo" to-itaca "$scratch/centro.xml" --workdir "$scratch/ZTEMP" >/dev/null

  folder="$WINEPREFIX/drive_c/users/Mª José/Escritorio"
  mkdir -p "$WINEPREFIX/drive_c/ZTEMP" "$folder"
  rm -f "$folder/ResultadoDivavahorari 2026.xml"
  cp examples/centro-ejemplo.xml "$folder/horari 2026.xml"
  document='C:\users\Mª José\Escritorio\horari 2026.xml'
  "$WINE" "$exe" to-zarbowin "$document" >/dev/null
  "$linux/tools/make_solution" "$WINEPREFIX/drive_c/ZTEMP" >/dev/null  # ZarboWin's part, from Linux
  "$WINE" "$exe" to-itaca "$document" >/dev/null
  python3 tests/windows/compare_cycle.py "$scratch/ZTEMP" "$WINEPREFIX/drive_c/ZTEMP" \
    "$scratch/ResultadoDivavacentro.xml" "$folder/ResultadoDivavahorari 2026.xml"
}

if [ "${1:-}" = "--cycle" ]; then
  [ $# -eq 2 ] || { echo "uso: $0 --cycle PROGRAMA.exe" >&2; exit 2; }
  : "${WINEPREFIX:?WINEPREFIX sin fijar}"
  linux_tools
  cycle "$2" "$WINEPREFIX/../cycle"
  exit 0
fi

start=$(date +%s)
sh scripts/build-windows.sh
built=$(date +%s)
linux_tools

# A UTF-8 locale, so that Wine reads the accented names given to it as such.
# A prefix made before wine32 was installed fails with "could not load
# kernel32.dll": this one is always made afresh, 32-bit.
export WINEPREFIX="$out/wineprefix" WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C.UTF-8
rm -rf "$WINEPREFIX"
mkdir -p "$WINEPREFIX"
# One wineserver for the whole run, and the prefix made by a throw-away process
# before ctest: otherwise ctest waits on pipes that Wine's services hold.
wineserver -p
trap 'wineserver -k || true' EXIT
"$WINE" cmd /c exit
prefixed=$(date +%s)

# Now and then Wine fails to start a test process at all (it ends at once,
# without a line of output); such a test gets one more start. A test that
# fails on its own assertions fails both times.
ctest --test-dir "$out" -j2 --output-on-failure --timeout 600 --repeat until-pass:2
tested=$(date +%s)

cycle "$out/dist/transzarbo.exe" "$out/cycle"
done_at=$(date +%s)

echo "Windows (32 bits): compilación $((built - start)) s, prefijo de Wine $((prefixed - built)) s," \
     "pruebas bajo Wine $((tested - prefixed)) s, ciclo completo $((done_at - tested)) s"
