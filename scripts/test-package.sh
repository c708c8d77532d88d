#!/bin/sh
# Builds the Debian package, unpacks it into a scratch root (dpkg -x), runs the
# installed programs from their installed paths (the batch tool on the installed
# sample school, both ways, and the desktop program's libraries and help) and
# checks the package with lintian: no errors.
#   BUILD=build-test sh scripts/test-package.sh
set -eu
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
cmake -S . -B "$BUILD" -G Ninja >/dev/null
cmake --build "$BUILD" -j2
rm -f "$BUILD"/transzarbowinitaca_*.deb
cmake --build "$BUILD" --target package
DEB=$(ls "$BUILD"/transzarbowinitaca_*.deb)
echo "Paquete: $DEB"
dpkg-deb --info "$DEB"

SCRATCH=$(mktemp -d)
trap 'rm -rf "$SCRATCH"' EXIT
ROOT="$SCRATCH/root"
dpkg -x "$DEB" "$ROOT"
BIN="$ROOT/usr/bin"
DOC="$ROOT/usr/share/doc/transzarbowinitaca"
HELP="$ROOT/usr/share/transzarbowinitaca/ayuda"

fail() { echo "FALLO: $*" >&2; exit 1; }

for f in "$BIN/transzarbo" "$BIN/TransZarboWinITACA" \
         "$ROOT/usr/share/applications/transzarbowinitaca.desktop" \
         "$ROOT/usr/share/icons/hicolor/scalable/apps/transzarbowinitaca.svg" \
         "$ROOT/usr/share/man/man1/transzarbo.1.gz" "$DOC/copyright" \
         "$DOC/ejemplos/centro-ejemplo.xml" "$HELP/index.html" \
         "$HELP/ventana-principal.html" "$HELP/paneles-y-botones.html"; do
  [ -e "$f" ] || fail "el paquete no instala ${f#"$ROOT"}"
done
grep -qx 'Name\[es\]=TransZarboWin ITACA' "$ROOT/usr/share/applications/transzarbowinitaca.desktop" ||
  fail "la entrada de menú no tiene nombre en español"
grep -qx 'Categories=Office;Education;' "$ROOT/usr/share/applications/transzarbowinitaca.desktop" ||
  fail "la entrada de menú no está en Oficina y Educación"
if ldd "$BIN/TransZarboWinITACA" "$BIN/transzarbo" | grep -q "not found"; then
  fail "faltan bibliotecas del sistema"
fi
# The Spanish manual page renders without complaint.
MANWARN=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l \
  "$ROOT/usr/share/man/man1/transzarbo.1.gz" 2>&1 >/dev/null || true)
[ -z "$MANWARN" ] || fail "la página de manual da avisos: $MANWARN"

"$BIN/transzarbo" --help | grep -q "to-zarbowin" || fail "transzarbo --help"

# The sample school, both ways, read from where the package puts it.
WORK="$SCRATCH/ztemp"
mkdir "$WORK"
"$BIN/transzarbo" to-zarbowin "$DOC/ejemplos/centro-ejemplo.xml" --workdir "$WORK"
"$BUILD/tools/make_solution" "$WORK" >/dev/null
"$BIN/transzarbo" to-itaca "$DOC/ejemplos/centro-ejemplo.xml" --workdir "$WORK"
RESULT="$DOC/ejemplos/ResultadoDivavacentro-ejemplo.xml"
[ -s "$RESULT" ] || fail "no se ha escrito $RESULT"
xmllint --noout "$RESULT"
grep -q "<horario_grupo " "$RESULT" || fail "el documento escrito no lleva horarios de grupo"

# Errors fail the check; warnings and notes are shown.
lintian --fail-on error --display-info "$DEB"
echo "Paquete comprobado: $DEB"
