#!/bin/sh
# Installs what is needed, builds the converter, then runs the whole cycle on
# the sample school in a fresh scratch folder:
#   ITACA -> ZarboWin work tables -> a sample timetable (SOLUC) -> ITACA again,
# and checks that the written ITACA document is well-formed XML.
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j2

TRANSZARBO=build/cli/transzarbo
MAKE_SOLUTION=build/tools/make_solution
EXAMPLE=examples/centro-ejemplo.xml

SCRATCH=$(mktemp -d "${TMPDIR:-/tmp}/transzarbo-demo.XXXXXX")
WORKDIR="$SCRATCH/ZTEMP"
mkdir -p "$WORKDIR"
# The answer is written beside the chosen document, so the document is copied:
# examples/ stays as it is.
cp "$EXAMPLE" "$SCRATCH/"
DOCUMENT="$SCRATCH/$(basename "$EXAMPLE")"
OUTPUT="$SCRATCH/ResultadoDivava$(basename "$EXAMPLE")"

echo
echo "== 1. ITACA -> ZarboWin: $EXAMPLE -> $WORKDIR"
"$TRANSZARBO" to-zarbowin "$EXAMPLE" --workdir "$WORKDIR"

echo
echo "== 2. Horario de ejemplo (lo que haría ZarboWin): SOLUC"
"$MAKE_SOLUTION" "$WORKDIR"

echo
echo "== 3. ZarboWin -> ITACA: $DOCUMENT"
"$TRANSZARBO" to-itaca "$DOCUMENT" --workdir "$WORKDIR"

echo
echo "== 4. Comprobación del documento escrito"
xmllint --noout "$OUTPUT"
echo "Documento de ITACA escrito y bien formado: $OUTPUT"
echo "Carpeta de la demostración (borrar cuando se quiera): $SCRATCH"
