#!/bin/sh
# Builds the Windows programs and tests (scripts/build-windows.sh) and runs
# them under Wine in a fresh prefix inside build-windows/:
#   1. the core GoogleTest suite and its Windows-only tests;
#   2. the whole cycle on the sample school with transzarbo.exe (to-zarbowin,
#      the sample solution, to-itaca), compared on Linux with the same cycle
#      run by the Linux build: the same table records, the same document apart
#      from fecha_exportacion.
# TZ_LINUX_BUILD names the Linux build to compare with (default build-test);
# its transzarbo and make_solution are built there when missing.
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
out="$root/build-windows"
linux="$root/${TZ_LINUX_BUILD:-build-test}"

start=$(date +%s)
sh scripts/build-windows.sh
built=$(date +%s)

if [ ! -x "$linux/cli/transzarbo" ] || [ ! -x "$linux/tools/make_solution" ]; then
  [ -f "$linux/CMakeCache.txt" ] || cmake -S . -B "$linux" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTZ_WERROR=ON >/dev/null
  cmake --build "$linux" -j2 --target transzarbo make_solution
fi

wine64=/usr/lib/wine/wine64
[ -x "$wine64" ] || wine64=$(command -v wine64)
# A UTF-8 locale, so that Wine reads the accented names given to it as such.
export WINEPREFIX="$out/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C.UTF-8
rm -rf "$WINEPREFIX"
mkdir -p "$WINEPREFIX"
# One wineserver for the whole run, and the prefix made by a throw-away process
# before ctest: otherwise ctest waits on pipes that Wine's services hold.
wineserver -p
trap 'wineserver -k || true' EXIT
"$wine64" cmd /c exit
prefixed=$(date +%s)

# Now and then Wine fails to start a test process at all (it ends at once,
# without a line of output); such a test gets one more start. A test that
# fails on its own assertions fails both times.
ctest --test-dir "$out" -j2 --output-on-failure --timeout 600 --repeat until-pass:2
tested=$(date +%s)

# The whole cycle, on Linux and under Wine. Wine's run uses C:\ZTEMP, its
# default work folder, and a document path with a blank and an accent.
cycle="$out/cycle"
rm -rf "$cycle"
mkdir -p "$cycle/ZTEMP"
cp examples/centro-ejemplo.xml "$cycle/centro.xml"
"$linux/cli/transzarbo" to-zarbowin "$cycle/centro.xml" --workdir "$cycle/ZTEMP" >/dev/null
"$linux/tools/make_solution" "$cycle/ZTEMP" >/dev/null
"$linux/cli/transzarbo" to-itaca "$cycle/centro.xml" --workdir "$cycle/ZTEMP" >/dev/null

folder="$WINEPREFIX/drive_c/users/Mª José/Escritorio"
mkdir -p "$WINEPREFIX/drive_c/ZTEMP" "$folder"
cp examples/centro-ejemplo.xml "$folder/horari 2026.xml"
document='C:\users\Mª José\Escritorio\horari 2026.xml'
"$wine64" "$out/dist/transzarbo.exe" to-zarbowin "$document" >/dev/null
"$linux/tools/make_solution" "$WINEPREFIX/drive_c/ZTEMP" >/dev/null  # ZarboWin's part, from Linux
"$wine64" "$out/dist/transzarbo.exe" to-itaca "$document" >/dev/null
python3 tests/windows/compare_cycle.py "$cycle/ZTEMP" "$WINEPREFIX/drive_c/ZTEMP" \
  "$cycle/ResultadoDivavacentro.xml" "$folder/ResultadoDivavahorari 2026.xml"
done_at=$(date +%s)

echo "Windows: compilación $((built - start)) s, prefijo de Wine $((prefixed - built)) s," \
     "pruebas bajo Wine $((tested - prefixed)) s, ciclo completo $((done_at - tested)) s"
