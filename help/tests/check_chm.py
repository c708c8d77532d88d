#!/usr/bin/env python3
"""Checks the compiled help file: its table of contents, its topics, the
pictures and links of every topic, the help contexts of the windows and the
viewer window.

    check_chm.py ITACA.chm HelpTopics.h PAGES_DIR

The file is unpacked with extract_chmLib (Debian: libchm-bin); what HTML Help
reads at run time is then checked on the unpacked files: the table of contents
(ITACA.hhc, in Windows-1252: HTML Help shows its names as they stand, so a
character reference would be seen as such), the default topic, title and
window (#SYSTEM), the viewer window (#WINDOWS, names in #STRINGS), the pages of
the help contexts and, when there is one, the context map (#IVB).
"""
import html
import html.parser
import pathlib
import re
import shutil
import struct
import subprocess
import sys
import tempfile


class Sitemap(html.parser.HTMLParser):
    """The entries of a .hhc file: (depth, name, local page or None)."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.entries, self.depth, self.current = [], 0, None

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag == "ul":
            self.depth += 1
        elif tag == "object" and attrs.get("type") == "text/sitemap":
            self.current = {}
        elif tag == "param" and self.current is not None:
            self.current[attrs.get("name", "").lower()] = attrs.get("value")

    def handle_endtag(self, tag):
        if tag == "ul":
            self.depth -= 1
        elif tag == "object" and self.current is not None:
            self.entries.append((self.depth, self.current.get("name"), self.current.get("local")))
            self.current = None


class Page(html.parser.HTMLParser):
    """A topic's title, pictures and links."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.title, self.in_title, self.pictures, self.links = "", False, [], []

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag == "title":
            self.in_title = True
        elif tag == "img":
            self.pictures.append(attrs.get("src", ""))
        elif tag == "a" and "href" in attrs:
            self.links.append(attrs["href"])
        elif tag == "link" and attrs.get("rel") == "stylesheet":
            self.links.append(attrs.get("href", ""))

    def handle_endtag(self, tag):
        if tag == "title":
            self.in_title = False

    def handle_data(self, data):
        if self.in_title:
            self.title += data


def system_records(data):
    """#SYSTEM: a version, then records of (code, length, bytes)."""
    records, pos = {}, 4
    while pos + 4 <= len(data):
        code, length = struct.unpack_from("<HH", data, pos)
        records[code] = data[pos + 4:pos + 4 + length]
        pos += 4 + length
    return records


def string_at(strings, offset):
    end = strings.index(b"\0", offset)
    return strings[offset:end].decode("cp1252")


def windows(data, strings):
    """#WINDOWS: a count and an entry size, then HH_WINTYPE entries whose text
    members are offsets in #STRINGS: {name: (caption, (left, top, right, bottom))}."""
    count, size = struct.unpack_from("<II", data, 0)
    result = {}
    for i in range(count):
        entry = 8 + i * size
        name, = struct.unpack_from("<I", data, entry + 0x08)
        caption, = struct.unpack_from("<I", data, entry + 0x14)
        rect = struct.unpack_from("<4i", data, entry + 0x20)
        result[string_at(strings, name)] = (string_at(strings, caption), rect)
    return result


# The smallest screen the help must fit, less a taskbar at its foot.
SCREEN = (800, 600 - 40)
ENTITY = re.compile(rb"&(#[0-9]+|#x[0-9a-f]+|[a-z][a-z0-9]*);", re.I)


def contexts(ivb, strings):
    """#IVB: its size, then (context number, offset of the topic in #STRINGS)."""
    (size,) = struct.unpack_from("<I", ivb, 0)
    result = {}
    for pos in range(4, 4 + size, 8):
        number, offset = struct.unpack_from("<II", ivb, pos)
        end = strings.index(b"\0", offset)
        result[number] = strings[offset:end].decode("cp1252")
    return result


def main(chm, header, pages_dir):
    failures = []

    def check(condition, what):
        if not condition:
            failures.append(what)

    tool = shutil.which("extract_chmLib")
    if tool is None:
        sys.exit("Falta extract_chmLib (paquete libchm-bin de Debian).")
    pages_dir = pathlib.Path(pages_dir)
    with tempfile.TemporaryDirectory() as scratch:
        out = pathlib.Path(scratch) / "chm"
        subprocess.run([tool, chm, str(out)], check=True, stdout=subprocess.DEVNULL)
        files = {str(p.relative_to(out)) for p in out.rglob("*") if p.is_file()}

        # Table of contents: every page of the help once, each under its own title.
        contents = (out / "ITACA.hhc").read_bytes()
        entity = ENTITY.search(contents)
        check(entity is None, "el contenido lleva referencias de carácter, que HTML Help muestra "
              f"tal cual: {entity.group(0).decode() if entity else ''}")
        toc = Sitemap()
        toc.feed(contents.decode("cp1252"))
        print("Contenido de ITACA.chm:")
        for depth, name, local in toc.entries:
            print("  " * depth + f"{name}" + (f"  [{local}]" if local else ""))
        listed = [local for _, _, local in toc.entries if local]
        sources = sorted(p.name for p in pages_dir.glob("*.html"))
        check(sorted(listed) == sources, f"el contenido enlaza {sorted(listed)}, las páginas son {sources}")
        check(toc.entries and toc.entries[0][2] == "index.html", "el contenido no empieza por index.html")

        # Topics: present, titled as in the contents, their pictures and links inside the file.
        for _, name, local in toc.entries:
            if not local:
                continue
            check(local in files, f"{local} no está en el archivo")
            if local not in files:
                continue
            page = Page()
            page.feed((out / local).read_text(encoding="cp1252"))
            check(html.unescape(page.title).strip() == name,
                  f"{local}: título '{page.title}' y en el contenido '{name}'")
            for picture in page.pictures:
                check(picture in files, f"{local}: falta la imagen {picture}")
            for link in page.links:
                target = link.split("#")[0]
                if target and not re.match(r"^[a-z]+:", target):
                    check(target in files, f"{local}: enlace roto a {link}")

        system = system_records((out / "#SYSTEM").read_bytes())
        check(system.get(2, b"").rstrip(b"\0") == b"index.html", "el tema inicial no es index.html")
        check(system.get(3, b"").rstrip(b"\0") == b"Ayuda de TransZarboWinITACA", "título del archivo")

        # The viewer window the program names, whole on a small screen.
        header_text = pathlib.Path(header).read_text()
        window = re.search(r'kViewerWindow\s*=\s*"([^"]+)"', header_text)
        check(window, "HelpTopics.h no nombra la ventana de la ayuda")
        if window and "#WINDOWS" in files:
            defined = windows((out / "#WINDOWS").read_bytes(), (out / "#STRINGS").read_bytes())
            print(f"Ventanas: {defined}")
            check(window.group(1) in defined, f"el archivo no define la ventana '{window.group(1)}'")
            if window.group(1) in defined:
                caption, (left, top, right, bottom) = defined[window.group(1)]
                check(0 <= left < right <= SCREEN[0] and 0 <= top < bottom <= SCREEN[1],
                      f"la ventana '{window.group(1)}' ocupa {left},{top}-{right},{bottom}: no cabe "
                      f"en {SCREEN[0]}x{SCREEN[1]}")
                check(caption == "Ayuda de TransZarboWinITACA", f"título de la ventana '{caption}'")
        else:
            check(not window, "el archivo no define ninguna ventana (#WINDOWS)")
        if window:
            check(system.get(5, b"").rstrip(b"\0").decode("cp1252") == window.group(1),
                  "la ventana por omisión no es la que nombra HelpTopics.h")

        # Help contexts: each page the windows open for a context is a topic of the contents.
        wanted = {int(n): page for n, page in
                  re.findall(r"\{(\d+),\s*\"([^\"]+)\"\}", header_text)}
        check(wanted, "HelpTopics.h no da ningún contexto")
        for number, page in sorted(wanted.items()):
            print(f"Contexto {number}: {page}")
            check(page in listed and page in files, f"el contexto {number} lleva a {page}, que no es un tema")
        # A context map inside the file must name topics as HTML Help looks them up.
        if "#IVB" in files:
            mapped = contexts((out / "#IVB").read_bytes(), (out / "#STRINGS").read_bytes())
            for number, topic in mapped.items():
                check(topic in files, f"el mapa de contextos lleva {number} a '{topic}', fuera del archivo")

    for failure in failures:
        print("FALLO:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit("uso: check_chm.py ITACA.chm HelpTopics.h PAGINAS")
    sys.exit(main(*sys.argv[1:]))
