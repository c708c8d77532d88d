#!/bin/sh
# Renders the screenshots of the desktop program into docs/ under Xvfb: the
# main window standalone and as ZarboWin shows it ("importar", "exportar"), and
# the template dialog in both modes over examples/centro-ejemplo.xml when it
# exists (otherwise over the small school of the window tests), and the help
# window. The help (help/) shows these pictures too.
set -eu
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
cmake -S . -B "$BUILD" -G Ninja >/dev/null
cmake --build "$BUILD" --target gui_screenshots -j2
DOC=""
if [ -f examples/centro-ejemplo.xml ]; then DOC="$PWD/examples/centro-ejemplo.xml"; fi
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1024x768x24" \
  "$BUILD/tests/gui/gui_screenshots" "$PWD/docs" $DOC
