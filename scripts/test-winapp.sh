#!/bin/sh
# Drives TransZarboWinITACA.exe under Wine's 32-bit part and Xvfb, in a fresh
# 32-bit prefix (WINEARCH=win32, as ZarboWin's would be), through its own
# windows; the host that plays ZarboWin is a 32-bit program too:
#   - inside a host window, as ZarboWin starts it ("importar" and "exportar"):
#     child of the host at 0,0 without caption, Transformado=0 on close;
#   - inside a host window with Zarbowin.ini held by another program: the close
#     says the outcome could not be saved;
#   - with a host handle that is no window: the message, then a window of its own;
#   - at 125 % and 200 %: sizes scaled, the window inside the work area;
#   - F1 without ITACA.chm does nothing; with it, "F1 Ayuda" and F1 open the
#     viewer, whole on an 800x600 screen; F1 asks for one topic only, the focused
#     control's or, in the template dialog, the contents;
#   - a whole ITACA to ZarboWin run (file dialog, template dialog, the two
#     questions with every line whole, "Proceso finalizado"), whose work tables
#     must hold what transzarbo.exe writes from the same document with the same
#     answers; and again with a template code and a language typed into the
#     template dialog, closed by its close box (which first refuses a code of no
#     template and stays open);
#   - "Ver informe…" after that run: the report window, its groups and counts
#     equal to those of transzarbo.exe's --report for the same run, and
#     "Guardar…" writing the same file; and inside a host window, the report
#     seen before the program closes itself;
# Needs the Windows build (scripts/build-windows.sh). With --docs the pictures of
# the windows (the help's Windows screenshots) are copied to docs/.
set -eu
cd "$(dirname "$0")/.."
TEST_FOLDER=winapp-test TEST_NEEDS=transzarbo.exe
. scripts/windows-test-env.sh
export WINEPREFIX="$OUT/prefix" WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C.UTF-8

start_display

started=$(date +%s)
"$WINE" wineboot -i >"$OUT/wineboot.log" 2>&1
# Xvfb has no window manager: a virtual desktop makes Wine draw the captions.
"$WINE" reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
"$WINE" reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1280x800 /f >/dev/null 2>&1
echo "Prefijo de Wine listo en $(( $(date +%s) - started )) s"

C=$WINEPREFIX/drive_c
mkdir -p "$C/TransZarbo" "$C/capturas"
cp "$DIST/TransZarboWinITACA.exe" "$DIST/transzarbo.exe" "$DRIVER" "$C/TransZarbo/"
EXE='C:\TransZarbo\TransZarboWinITACA.exe'
INI=$C/TransZarbo/Zarbowin.ini
drive() {
  if "$WINE" 'C:\TransZarbo\winapp_driver.exe' "$@" </dev/null >"$OUT/step.log" 2>>"$OUT/wine.log"; then :; else fail=1; fi
  tee -a "$OUT/driver.log" <"$OUT/step.log"
}

fail=0
expect_transformado() {
  got=$(sed -n 's/^Transformado=//p' "$INI" 2>/dev/null | tr -d '\r')
  if [ "$got" = "$1" ]; then
    echo "ok      Zarbowin.ini junto al programa: Transformado=$got"
  else
    echo "FALLO   Zarbowin.ini junto al programa: Transformado='$got', se esperaba $1"
    fail=1
  fi
}

for job in importar exportar; do
  echo "== Dentro de la ventana de ZarboWin: $job"
  rm -f "$INI"
  drive host "$EXE" "$job"
  expect_transformado 0
done

# ZarboWin (or another program) holds Zarbowin.ini without sharing: the outcome
# cannot be written, and the close says so rather than let ZarboWin read an
# earlier run's outcome.
echo "== Dentro de la ventana de ZarboWin, con Zarbowin.ini retenido por otro programa"
printf '[ZarboWin]\r\nDirectorio=C:\\ZTEMP\r\n[Transformadores]\r\nTransformado=1\r\n' >"$INI"
cp "$INI" "$OUT/Zarbowin.ini.antes"
drive hostunwritable "$EXE" importar 'No se ha podido guardar el resultado en C:\TransZarbo\Zarbowin.ini: ' \
  'ZarboWin no sabrá cómo ha terminado la transformación.'
if cmp -s "$INI" "$OUT/Zarbowin.ini.antes"; then
  echo "ok      Zarbowin.ini queda como estaba"
else
  echo "FALLO   Zarbowin.ini ha cambiado"
  fail=1
fi

# Parameter | what the message must say
while IFS='|' read -r handle text; do
  echo "== Ventana anfitriona que no existe: importar $handle"
  rm -f "$INI"
  drive badhandle "$EXE" "$handle" "$text"
  expect_transformado 0
done <<'CASES'
0|No existe la ventana 0 en la que insertar el programa; se abre en una ventana propia.
DEAD0|No existe la ventana DEAD0 en la que insertar el programa
zz|'$zz' no es un valor entero válido
CASES

# 125 % and 200 %: every place scaled, the window still inside the 1280x800 screen.
for dpi in 120 192; do
  echo "== Pantalla a $dpi ppp"
  "$WINE" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d $dpi /f >/dev/null 2>&1
  drive dpi "$EXE" $dpi
done
"$WINE" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96 /f >/dev/null 2>&1

# The work tables of the window's run against transzarbo.exe's, byte for byte
# but for the date of the last update.
same_tables() {  # window-folder batch-folder
  python3 - "$1" "$2" <<'PY' || fail=1
import os, struct, sys
window, batch = sys.argv[1], sys.argv[2]
def tables(folder):
    return {f.upper(): os.path.join(folder, f) for f in os.listdir(folder) if f.upper().endswith(".DBF")}
a, b = tables(window), tables(batch)
bad = 0
if not a or set(a) != set(b):
    print(f"FALLO   tablas distintas: ventana {sorted(a)}, transzarbo {sorted(b)}")
    sys.exit(1)
for name in sorted(a):
    x, y = open(a[name], "rb").read(), open(b[name], "rb").read()
    rows = struct.unpack_from("<I", x, 4)[0]
    # Bytes 1-3 are the date of the last update.
    same = x[:1] + x[4:] == y[:1] + y[4:]
    print(f"{'ok     ' if same else 'FALLO  '} {name}: {rows} registros, {'iguales' if same else 'distintos'} a los de transzarbo.exe")
    bad += not same
sys.exit(1 if bad else 0)
PY
}

echo "== Conversión completa de ITACA a ZarboWin por la ventana"
DOC_DIR="$C/Escuela Mª José"
mkdir -p "$DOC_DIR" "$C/ZTEMP" "$C/ZTEMP-cli"
cp examples/centro-ejemplo.xml "$DOC_DIR/horari 2026.xml"
DOC='C:\Escuela Mª José\horari 2026.xml'
rm -f "$INI"
drive run "$EXE" "$DOC" 'C:\capturas'
[ ! -e "$INI" ] || { echo "FALLO   sin ZarboWin no se escribe Zarbowin.ini"; fail=1; }

# The same document by a plain path: the batch tool is not what is tried here.
mkdir -p "$C/escuela"
cp examples/centro-ejemplo.xml "$C/escuela/centro-ejemplo.xml"
"$WINE" 'C:\TransZarbo\transzarbo.exe' to-zarbowin 'C:\escuela\centro-ejemplo.xml' --workdir 'C:\ZTEMP-cli' \
  </dev/null >"$OUT/transzarbo.log" 2>&1 || { echo "FALLO   transzarbo.exe to-zarbowin"; cat "$OUT/transzarbo.log"; fail=1; }
same_tables "$C/ZTEMP" "$C/ZTEMP-cli"

echo "== Otra plantilla y otro idioma escritos en el diálogo, cerrado con su aspa"
rm -rf "$C/ZTEMP" "$C/ZTEMP-cli2"
mkdir -p "$C/ZTEMP" "$C/ZTEMP-cli2"
drive typed "$EXE" "$DOC" VESPRADA CASTELLANO "Horario de tarde" V
"$WINE" 'C:\TransZarbo\transzarbo.exe' to-zarbowin 'C:\escuela\centro-ejemplo.xml' --template VESPRADA \
  --language CASTELLANO --workdir 'C:\ZTEMP-cli2' </dev/null >"$OUT/transzarbo2.log" 2>&1 ||
  { echo "FALLO   transzarbo.exe to-zarbowin --template VESPRADA"; cat "$OUT/transzarbo2.log"; fail=1; }
same_tables "$C/ZTEMP" "$C/ZTEMP-cli2"

echo "== El informe tras una conversión que deja cosas fuera: «Ver informe…»"
rm -rf "$C/ZTEMP"
mkdir -p "$C/ZTEMP"
rm -f "$C"/capturas/informe-*.txt
drive report "$EXE" 'C:\escuela\centro-ejemplo.xml' 'C:\capturas\informe-ventana.txt' \
  'C:\capturas\informe-grupos.txt' 'C:\capturas'
# The same run by the batch tool, on the same document and work folder.
"$WINE" 'C:\TransZarbo\transzarbo.exe' to-zarbowin 'C:\escuela\centro-ejemplo.xml' --workdir 'C:\ZTEMP' \
  --report 'C:\capturas\informe-lotes.txt' </dev/null >"$OUT/transzarbo3.log" 2>&1 ||
  { echo "FALLO   transzarbo.exe to-zarbowin --report"; cat "$OUT/transzarbo3.log"; fail=1; }
python3 - "$C/capturas" <<'PY' || fail=1
import os, sys
folder = sys.argv[1]
def read(name):
    path = os.path.join(folder, name)
    return open(path, "rb").read() if os.path.exists(path) else None
batch, saved, tree = read("informe-lotes.txt"), read("informe-ventana.txt"), read("informe-grupos.txt")
if batch is None or tree is None:
    print("FALLO   falta el informe de transzarbo.exe o las líneas de la ventana")
    sys.exit(1)
# The kinds' lines and the reasons' lines ("  de otra plantilla (300):") of the batch tool's report.
expected = []
for line in batch.decode("utf-8").split("\n"):
    if line.split(":")[0] in ("Dejado fuera", "Escrito incompleto", "Guardado con cambios"):
        expected.append(line)
    elif line.startswith("  ") and not line.startswith("   ") and line.endswith("):"):
        expected.append(line[2:-1])
shown = tree.decode("utf-8").splitlines()
bad = 0
if shown == expected:
    print(f"ok      los grupos de la ventana y sus cuentas son los de transzarbo.exe ({len(shown)} líneas)")
else:
    print("FALLO   los grupos de la ventana no son los de transzarbo.exe")
    for a, b in zip(shown + [""] * len(expected), expected + [""] * len(shown)):
        if a != b:
            print(f"          ventana '{a}', transzarbo '{b}'")
    bad = 1
if saved == batch:
    print(f"ok      «Guardar…» escribe el mismo archivo que --report ({len(batch)} bytes)")
else:
    print("FALLO   «Guardar…» no escribe lo mismo que --report")
    bad = 1
sys.exit(bad)
PY

echo "== Dentro de la ventana de ZarboWin: el informe se ve antes de que se cierre"
rm -rf "$C/ZTEMP"
mkdir -p "$C/ZTEMP"
rm -f "$INI"
drive hostreport "$EXE" 'C:\escuela\centro-ejemplo.xml'
expect_transformado 1

echo "== Ayuda: ITACA.chm junto al programa"
CHM=$(find "$BUILD" -name ITACA.chm -not -path "$OUT/*" -print -quit)
if [ -n "$CHM" ]; then
  cp "$CHM" "$C/TransZarbo/"
  drive help "$EXE"
else
  echo "FALLO   no hay ITACA.chm en $BUILD"
  fail=1
fi

echo "== F1: una sola página, la del control o el contenido"
HHCTRL=$(find "$BUILD" -name HHCtrl.ocx -not -path "$OUT/*" -print -quit)
if [ -n "$HHCTRL" ] && [ -n "$CHM" ]; then
  mkdir -p "$C/TransZarboF1"
  cp "$DIST/TransZarboWinITACA.exe" "$CHM" "$HHCTRL" "$C/TransZarboF1/"
  # Wine would take its own HHCtrl.ocx before the one beside the program, as Windows does not.
  overrides=$WINEDLLOVERRIDES
  export WINEDLLOVERRIDES="$overrides;hhctrl.ocx=n,b"
  drive f1 'C:\TransZarboF1\TransZarboWinITACA.exe' "$DOC" 'C:\TransZarboF1\HHCtrl.log'
  export WINEDLLOVERRIDES="$overrides"
else
  echo "FALLO   falta HHCtrl.ocx de prueba o ITACA.chm en $BUILD"
  fail=1
fi

for shot in ventana-principal-windows plantillas-windows pregunta-windows ventana-terminada-windows \
            informe-windows; do
  if [ -f "$C/capturas/$shot.bmp" ]; then
    python3 tests/winapp/bmp_to_png.py "$C/capturas/$shot.bmp" "$OUT/$shot.png"
    [ "${1:-}" != "--docs" ] || cp "$OUT/$shot.png" docs/
  fi
done

echo "== Cifras"
echo "TransZarboWinITACA.exe: $(stat -c %s "$DIST/TransZarboWinITACA.exe") bytes"
grep arranque_ms "$OUT/driver.log" | awk '{ v = $2 + 0; s += v; n++; if (v > m) m = v } END { if (n) printf "arranque bajo Wine: media %d ms, máximo %d ms (%d arranques)\n", s / n, m, n }'
if [ "$fail" -ne 0 ]; then
  echo "La prueba de la ventana de Windows ha FALLADO (detalles en $OUT)"
  exit 1
fi
echo "La prueba de la ventana de Windows ha ido bien"
