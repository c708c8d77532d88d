#!/usr/bin/env python3
"""Checks the compiled help file: its table of contents, its topics, the
pictures and links of every topic, and the help contexts of the windows.

    check_chm.py ITACA.chm HelpTopics.h PAGES_DIR

The file is unpacked with extract_chmLib (Debian: libchm-bin); what HTML Help
reads at run time is then checked on the unpacked files: the table of contents
(ITACA.hhc), the default topic and title (#SYSTEM), the pages of the help
contexts and, when there is one, the context map (#IVB, topic names in #STRINGS).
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
        toc = Sitemap()
        toc.feed((out / "ITACA.hhc").read_text(encoding="ascii"))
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
            page.feed((out / local).read_text(encoding="ascii"))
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

        # Help contexts: each page the windows open for a context is a topic of the contents.
        wanted = {int(n): page for n, page in
                  re.findall(r"\{(\d+),\s*\"([^\"]+)\"\}", pathlib.Path(header).read_text())}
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
