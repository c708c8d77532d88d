#!/usr/bin/env python3
"""Copies the help pages into the folder the CHM compiler and the Linux
program read, with the screenshots beside them.

    stage_pages.py PAGES_DIR SCREENSHOTS_DIR OUT_DIR

The pages are written in UTF-8; HTML Help reads a page, its title and the
table of contents in the Windows code page, so every character beyond ASCII
is staged as a numeric character reference, which every viewer reads alike.
"""
import pathlib
import re
import shutil
import sys

TEXT = {".html", ".hhc", ".hhk", ".hhp", ".css"}


def main(pages, shots, out):
    pages, shots, out = map(pathlib.Path, (pages, shots, out))
    (out / "img").mkdir(parents=True, exist_ok=True)
    for source in sorted(pages.iterdir()):
        target = out / source.name
        if source.suffix in TEXT:
            text = source.read_text(encoding="utf-8")
            data = text.encode("ascii", "xmlcharrefreplace")
            if source.suffix == ".hhp":  # not HTML: the project file stays as written
                data = text.encode("ascii")
            if not target.exists() or target.read_bytes() != data:
                target.write_bytes(data)
        elif source.is_file():
            shutil.copyfile(source, target)
    # Only the screenshots the pages show.
    shown = set()
    for page in pages.glob("*.html"):
        shown.update(re.findall(r'src="img/([^"]+)"', page.read_text(encoding="utf-8")))
    for name in sorted(shown):
        shutil.copyfile(shots / name, out / "img" / name)
    # Pages and pictures no longer in the help go from the staged folder too.
    for old in (out / "img").iterdir():
        if old.name not in shown:
            old.unlink()
    for old in out.iterdir():
        if old.is_file() and not old.name.startswith(".") and not (pages / old.name).exists():
            old.unlink()
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit("uso: stage_pages.py PAGINAS CAPTURAS SALIDA")
    sys.exit(main(*sys.argv[1:]))
