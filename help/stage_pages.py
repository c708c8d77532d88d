#!/usr/bin/env python3
"""Copies the help pages into the folder the CHM compiler or the Linux program
reads, with the screenshots beside them, as one platform's help.

    stage_pages.py windows|linux PAGES_DIR SCREENSHOTS_DIR OUT_DIR

Each platform's help describes its own window. A page says what belongs to
one platform only between marks, kept for that platform and dropped (marks
and all) for the other:

    <!--windows--> ... <!--/windows-->      <!--linux--> ... <!--/linux-->

Everything outside the marks is common. Only the screenshots a staged page
shows are copied.

The pages are written in UTF-8. The Linux help stages every character beyond
ASCII as a numeric character reference, which every viewer reads alike. The
CHM is read in its language's code page, Windows-1252: its pages are staged in
it (a character it lacks becomes a reference), and its table of contents,
whose names HTML Help shows without decoding references, must be wholly in it.
"""
import pathlib
import re
import shutil
import sys

TEXT = {".html", ".hhc", ".hhk", ".hhp", ".css"}
PLATFORMS = ("windows", "linux")
MARK = re.compile(r"<!--/?(windows|linux)-->")
# A block holds no other mark: blocks do not nest, and a missing end is found.
BLOCK = re.compile(r"<!--(windows|linux)-->((?:(?!%s).)*?)<!--/\1-->" % MARK.pattern, re.S)
CHARSET = re.compile(r'(<meta http-equiv="Content-Type" content="text/html; charset=)utf-8(">)',
                     re.I)


class StageError(Exception):
    pass


def for_platform(text, platform, where):
    """The text with the other platform's blocks dropped and the marks removed."""
    kept = BLOCK.sub(lambda m: m.group(2) if m.group(1) == platform else "", text)
    stray = MARK.search(kept)
    if stray:
        line = kept.count("\n", 0, stray.start()) + 1
        raise StageError(f"{where}: la marca {stray.group(0)} no cierra ni abre un bloque "
                         f"(línea {line} de lo preparado)")
    return kept


def encode(text, suffix, platform, where):
    if suffix == ".hhp":  # not HTML: the project file stays as written
        return text.encode("ascii")
    if platform == "linux":
        return text.encode("ascii", "xmlcharrefreplace")
    if suffix == ".hhc":
        try:
            return text.encode("cp1252")
        except UnicodeEncodeError as e:
            line = text.count("\n", 0, e.start) + 1
            raise StageError(f"{where}, línea {line}: el carácter {text[e.start]!r} no existe en "
                             "Windows-1252 y el contenido de la ayuda no puede llevarlo") from None
    return CHARSET.sub(r"\1windows-1252\2", text).encode("cp1252", "xmlcharrefreplace")


def main(platform, pages, shots, out):
    if platform not in PLATFORMS:
        raise StageError(f"plataforma '{platform}' desconocida: windows o linux")
    pages, shots, out = map(pathlib.Path, (pages, shots, out))
    (out / "img").mkdir(parents=True, exist_ok=True)
    shown = set()
    for source in sorted(pages.iterdir()):
        target = out / source.name
        if source.suffix in TEXT:
            text = for_platform(source.read_text(encoding="utf-8"), platform, source.name)
            if source.suffix == ".html":
                shown.update(re.findall(r'src="img/([^"]+)"', text))
            data = encode(text, source.suffix, platform, source.name)
            if not target.exists() or target.read_bytes() != data:
                target.write_bytes(data)
        elif source.is_file():
            shutil.copyfile(source, target)
    for name in sorted(shown):
        if not (shots / name).is_file():
            raise StageError(f"una página muestra img/{name}, que no está en {shots}")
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
    if len(sys.argv) != 5:
        sys.exit("uso: stage_pages.py windows|linux PAGINAS CAPTURAS SALIDA")
    try:
        sys.exit(main(*sys.argv[1:]))
    except StageError as error:
        sys.exit(f"stage_pages.py: {error}")
