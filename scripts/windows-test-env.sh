# Sourced by the Windows window and installer tests, from the project root:
# the 32-bit Windows build (made when missing or of another width), Wine's
# 32-bit loader, and a fresh output folder.
#   TEST_FOLDER=name TEST_NEEDS="file ..."; . scripts/windows-test-env.sh
# sets BUILD, DIST, WINE, WINESERVER, OUT (build-windows/TEST_FOLDER, emptied)
# and DRIVER (the test driver); TEST_NEEDS are the files of DIST the test needs
# beside the desktop program. start_display then gives Wine an X server of its
# own (Xvfb, 1280x800), stopped with the wineserver when the script ends.
BUILD=${TZ_WINDOWS_BUILD:-build-windows}
DIST=$BUILD/dist
windows_test_built=$([ "$(cat "$BUILD/triplet" 2>/dev/null)" = i686-w64-mingw32 ] && echo yes)
for windows_test_file in TransZarboWinITACA.exe $TEST_NEEDS; do
  [ -f "$DIST/$windows_test_file" ] || windows_test_built=""
done
# A build of earlier versions is 64-bit, which a 32-bit prefix cannot start.
[ -n "$windows_test_built" ] || sh scripts/build-windows.sh

# Wine's loader for 32-bit programs comes with wine32:i386.
WINE=/usr/lib/wine/wine
if [ ! -x "$WINE" ]; then
  echo "Falta la parte de 32 bits de Wine: instale wine32:i386 (sh scripts/install-deps.sh --windows)." >&2
  exit 1
fi
WINESERVER=$(command -v wineserver || echo /usr/lib/wine/wineserver)
OUT=$(cd "$BUILD" && pwd)/$TEST_FOLDER
rm -rf "$OUT"
mkdir -p "$OUT"
DRIVER=$(find "$BUILD" -name winapp_driver.exe -not -path "$OUT/*" -print -quit)
[ -n "$DRIVER" ] || { echo "falta winapp_driver.exe en $BUILD" >&2; exit 1; }

start_display() {
  n=90
  while [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ]; do n=$((n + 1)); done
  Xvfb :$n -screen 0 1280x800x24 -nolisten tcp >"$OUT/xvfb.log" 2>&1 &
  XVFB=$!
  export DISPLAY=:$n
  trap windows_test_cleanup EXIT INT TERM
  sleep 1
}

windows_test_cleanup() {
  "$WINESERVER" -k 2>/dev/null || true
  kill "$XVFB" 2>/dev/null || true
}
