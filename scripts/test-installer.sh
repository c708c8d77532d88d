#!/bin/sh
# Tries the Windows installer (build-windows/dist/TransZarboWinITACA-instalar.exe)
# as a school's technician would, under Wine's 32-bit part and Xvfb, in a fresh
# 32-bit prefix (WINEARCH=win32):
#   - "C:\Program Files\ZarboWin" plays ZarboWin's folder: a Zarbowin.ini with a
#     section of its own and ZarboWin's program (the 32-bit test host,
#     winapp_driver.exe, named Zarbowin.exe); "C:\ZarboWin-antiguo" holds no
#     ZarboWin and comes first in the search;
#   - the installer's folder page proposes ZarboWin's folder and warns of one
#     without ZarboWin;
#   - a silent install without /D finds ZarboWin's folder and puts the programs
#     there: 32-bit, large-address-aware, the desktop program's manifest without
#     an execution level; a Start-menu entry and an entry to uninstall;
#   - ZarboWin's program starts the installed TransZarboWinITACA.exe importar
#     <its window>: a child at 0,0 without caption, and Transformado=0 written on
#     close while ZarboWin's own section stays;
#   - the installed transzarbo.exe passes the whole cycle (test-windows.sh --cycle);
#   - a silent uninstall removes only what was installed;
#   - a silent install with /D into a folder with blanks, and its uninstall,
#     which leaves no folder behind.
# Prints the installer's size and the install and uninstall times.
# Needs the Windows build (scripts/build-windows.sh).
set -eu
cd "$(dirname "$0")/.."
TEST_FOLDER=installer-test TEST_NEEDS="TransZarboWinITACA-instalar.exe transzarbo.exe"
. scripts/windows-test-env.sh
INSTALLER=$DIST/TransZarboWinITACA-instalar.exe
# Without winemenubuilder: the Start-menu entries stay inside the prefix instead
# of reaching this machine's own menus.
export WINEPREFIX="$OUT/prefix" WINEARCH=win32 WINEDEBUG=-all LC_ALL=C.UTF-8 \
  WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

start_display

"$WINE" wineboot -i >"$OUT/wineboot.log" 2>&1
"$WINE" reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
"$WINE" reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1280x800 /f >/dev/null 2>&1

fail=0
check() {  # description command...
  what=$1
  shift
  if "$@"; then echo "ok      $what"; else echo "FALLO   $what"; fail=1; fi
}
ms() { date +%s%3N; }

C=$WINEPREFIX/drive_c
ZW="$C/Program Files/ZarboWin"
ZW_WIN='C:\Program Files\ZarboWin'
mkdir -p "$ZW" "$C/ZarboWin-antiguo"
cp "$DRIVER" "$ZW/Zarbowin.exe"
printf '[ZarboWin]\r\nDirectorio=C:\\ZTEMP\r\nIdioma=VALENCIA\r\n[Transformadores]\r\nTransformado=1\r\n' >"$ZW/Zarbowin.ini"
echo "notas de otra instalación" >"$C/ZarboWin-antiguo/notas.txt"
cp "$ZW/Zarbowin.ini" "$OUT/Zarbowin.ini.antes"
STARTMENU="$C/ProgramData/Microsoft/Windows/Start Menu/Programs/TransZarboWinITACA"
UNINSTALL_KEY='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\TransZarboWinITACA'
CHM=$(find "$BUILD" -name ITACA.chm -not -path "$OUT/*" -print -quit)
INSTALLED="TransZarboWinITACA.exe transzarbo.exe${CHM:+ ITACA.chm}"

# An uninstaller runs a copy of itself and returns at once; it has ended when it
# has removed itself, its last step.
uninstall() {  # folder windows-folder
  "$WINE" "$2\\TransZarboWinITACA-desinstalar.exe" /S </dev/null >>"$OUT/wine.log" 2>&1 || true
  tries=0
  while [ -e "$1/TransZarboWinITACA-desinstalar.exe" ] && [ $tries -lt 600 ]; do
    sleep 0.1
    tries=$((tries + 1))
  done
  sleep 0.5
}

echo "== El instalador con sus páginas: propone la carpeta de ZarboWin, avisa de otra"
mkdir -p "$C/prueba"
cp "$INSTALLER" "$DRIVER" "$C/prueba/"
if "$WINE" 'C:\prueba\winapp_driver.exe' installer 'C:\prueba\TransZarboWinITACA-instalar.exe' "$ZW_WIN" \
     'C:\Sin ZarboWin' </dev/null >"$OUT/step.log" 2>>"$OUT/wine.log"; then :; else fail=1; fi
cat "$OUT/step.log"
check "cancelado, no se instala nada" \
  sh -c "[ ! -e '$ZW/TransZarboWinITACA.exe' ] && [ ! -e '$C/Sin ZarboWin/TransZarboWinITACA.exe' ]"

echo "== Instalación silenciosa sin /D: busca la carpeta de ZarboWin"
t0=$(ms)
"$WINE" "$INSTALLER" /S </dev/null >>"$OUT/wine.log" 2>&1 || { echo "FALLO   el instalador termina con error"; fail=1; }
install_ms=$(($(ms) - t0))
for f in $INSTALLED TransZarboWinITACA-desinstalar.exe; do
  check "instalado en $ZW_WIN: $f" test -f "$ZW/$f"
done
for f in TransZarboWinITACA.exe transzarbo.exe; do
  check "$f es el de $DIST" cmp -s "$ZW/$f" "$DIST/$f"
done
check "nada en C:\\ZarboWin-antiguo, que no tiene ZarboWin" \
  sh -c "[ \"\$(ls '$C/ZarboWin-antiguo')\" = notas.txt ]"
check "Zarbowin.ini no se toca al instalar" cmp -s "$ZW/Zarbowin.ini" "$OUT/Zarbowin.ini.antes"
check "entrada en el menú Inicio" test -f "$STARTMENU/TransZarboWinITACA.lnk"
check "entrada para desinstalar en el registro" \
  sh -c "'$WINE' reg query '$UNINSTALL_KEY' /v UninstallString 2>/dev/null | grep -q 'ZarboWin'"

# 32-bit and large-address-aware, and so is the host that plays ZarboWin; the
# desktop program's manifest: common controls 6, DPI awareness, no execution
# level (so Windows redirects its writes as ZarboWin's).
python3 - "$ZW/TransZarboWinITACA.exe" "$ZW/transzarbo.exe" "$ZW/Zarbowin.exe" <<'PY' || fail=1
import struct, sys
bad = 0
for path in sys.argv[1:]:
    data = open(path, "rb").read()
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    machine, characteristics = struct.unpack_from("<H", data, pe + 4)[0], struct.unpack_from("<H", data, pe + 22)[0]
    magic = struct.unpack_from("<H", data, pe + 24)[0]
    name = path.rsplit("/", 1)[-1]
    ok = data[pe:pe + 4] == b"PE\0\0" and machine == 0x14C and magic == 0x10B and characteristics & 0x20
    print(f"{'ok     ' if ok else 'FALLO  '} {name}: 32 bits y large-address-aware")
    bad += not ok
    if name == "TransZarboWinITACA.exe":
        start = data.find(b"<assembly")
        manifest = data[start:data.find(b"</assembly>", start)] if start >= 0 else b""
        ok = (b"Microsoft.Windows.Common-Controls" in manifest and b"PerMonitorV2" in manifest
              and b'processorArchitecture="x86"' in manifest and b"requestedExecutionLevel" not in manifest)
        print(f"{'ok     ' if ok else 'FALLO  '} {name}: manifiesto con controles 6 y ppp, sin nivel de ejecución")
        bad += not ok
sys.exit(1 if bad else 0)
PY

echo "== ZarboWin abre el conversor instalado dentro de su ventana"
if "$WINE" "$ZW_WIN\\Zarbowin.exe" host "$ZW_WIN\\TransZarboWinITACA.exe" importar </dev/null \
     >"$OUT/driver.log" 2>>"$OUT/wine.log"; then :; else fail=1; fi
cat "$OUT/driver.log"
# Only the value changes: every other byte of ZarboWin's file stays.
sed 's/^Transformado=1/Transformado=0/' "$OUT/Zarbowin.ini.antes" >"$OUT/Zarbowin.ini.esperado"
check "Zarbowin.ini: Transformado=0 al cerrar, la sección de ZarboWin intacta" \
  cmp -s "$ZW/Zarbowin.ini" "$OUT/Zarbowin.ini.esperado"

echo "== Ciclo completo con el transzarbo.exe instalado"
if sh scripts/test-windows.sh --cycle "$ZW_WIN\\transzarbo.exe"; then echo "ok      ciclo completo"; else echo "FALLO   ciclo completo"; fail=1; fi

echo "== Desinstalación silenciosa"
t0=$(ms)
uninstall "$ZW" "$ZW_WIN"
uninstall_ms=$(($(ms) - t0))
for f in $INSTALLED TransZarboWinITACA-desinstalar.exe; do
  check "quitado: $f" test ! -e "$ZW/$f"
done
check "Zarbowin.exe sigue" cmp -s "$ZW/Zarbowin.exe" "$DRIVER"
check "Zarbowin.ini sigue como lo dejó el conversor" cmp -s "$ZW/Zarbowin.ini" "$OUT/Zarbowin.ini.esperado"
check "sin entrada en el menú Inicio" test ! -e "$STARTMENU"
check "sin entrada para desinstalar en el registro" \
  sh -c "! '$WINE' reg query '$UNINSTALL_KEY' >/dev/null 2>&1"
check "las tablas de trabajo siguen en C:\\ZTEMP" test -n "$(find "$C/ZTEMP" -maxdepth 1 -iname proft.dbf)"

echo "== Instalación silenciosa con /D en una carpeta sin ZarboWin"
OTHER="$C/Escuela/Otra carpeta"
OTHER_WIN='C:\Escuela\Otra carpeta'
mkdir -p "$C/Escuela"
"$WINE" "$INSTALLER" /S "/D=$OTHER_WIN" </dev/null >>"$OUT/wine.log" 2>&1 || { echo "FALLO   el instalador con /D termina con error"; fail=1; }
for f in $INSTALLED; do
  check "instalado en $OTHER_WIN: $f" test -f "$OTHER/$f"
done
check "nada en la carpeta de ZarboWin" test ! -e "$ZW/TransZarboWinITACA.exe"
uninstall "$OTHER" "$OTHER_WIN"
check "desinstalado, la carpeta vacía se quita" test ! -e "$OTHER"
check "C:\\Escuela, que ya existía, sigue" test -d "$C/Escuela"

echo "== Cifras"
echo "instalador: $(stat -c %s "$INSTALLER") bytes; instalación bajo Wine $install_ms ms, desinstalación $uninstall_ms ms"
if [ "$fail" -ne 0 ]; then
  echo "La prueba del instalador de Windows ha FALLADO (detalles en $OUT)"
  exit 1
fi
echo "La prueba del instalador de Windows ha ido bien"
