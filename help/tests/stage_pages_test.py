#!/usr/bin/env python3
"""The staging of the help for each platform: on a small fixture, the blocks
kept and dropped, the code pages and the faults said; on the staged help of
the build, that each platform shows only its own window.

    stage_pages_test.py stage_pages.py STAGED_LINUX_DIR STAGED_WINDOWS_DIR
"""
import importlib.util
import pathlib
import re
import sys
import tempfile
import unittest

STAGE, LINUX, WINDOWS = sys.argv[1:4] if len(sys.argv) >= 4 else (None, None, None)

PAGE = """<html><head>
<meta http-equiv="Content-Type" content="text/html; charset=utf-8">
<title>Qué hacer</title></head><body>
<p>Común → a los dos.</p>
<!--windows--><p><img src="img/w.png"> El diálogo de Windows.</p><!--/windows-->
<!--linux--><p><img src="img/l.png"> El diálogo de Linux.</p><!--/linux-->
<p>Una <!--windows-->ventana<!--/windows--><!--linux-->caja<!--/linux--> de informe.</p>
</body></html>
"""
CONTENTS = ('<UL><LI><OBJECT type="text/sitemap"><param name="Name" value="Dónde están">'
            '<param name="Local" value="a.html"></OBJECT></UL>\n')


def load_stage():
    found = importlib.util.spec_from_file_location("stage_pages", STAGE)
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


class Fixture(unittest.TestCase):
    def setUp(self):
        self.stage = load_stage()
        self.dir = tempfile.TemporaryDirectory()
        root = pathlib.Path(self.dir.name)
        self.pages, self.shots, self.out = root / "pages", root / "shots", root / "out"
        for d in (self.pages, self.shots):
            d.mkdir()
        (self.pages / "a.html").write_text(PAGE, encoding="utf-8")
        (self.pages / "ITACA.hhc").write_text(CONTENTS, encoding="utf-8")
        for name in ("w.png", "l.png"):
            (self.shots / name).write_bytes(b"png")

    def tearDown(self):
        self.dir.cleanup()

    def staged(self, platform):
        self.stage.main(platform, self.pages, self.shots, self.out / platform)
        return self.out / platform

    def test_each_platform_keeps_its_blocks_and_pictures(self):
        cases = [  # platform, encoding, kept, dropped, picture
            ("windows", "cp1252",
             ["Común &#8594; a los dos.", "El diálogo de Windows.", "Una ventana de informe."],
             ["Linux", "caja", "<!--"], "w.png"),
            ("linux", "ascii",
             ["Com&#250;n &#8594; a los dos.", "El di&#225;logo de Linux.", "Una caja de informe."],
             ["Windows", "ventana", "<!--"], "l.png"),
        ]
        for platform, encoding, kept, dropped, picture in cases:
            with self.subTest(platform=platform):
                out = self.staged(platform)
                text = (out / "a.html").read_bytes().decode(encoding)
                for part in kept:
                    self.assertIn(part, text)
                for part in dropped:
                    self.assertNotIn(part, text)
                self.assertEqual(sorted(p.name for p in (out / "img").iterdir()), [picture])

    def test_windows_pages_and_contents_are_in_its_code_page(self):
        out = self.staged("windows")
        page = (out / "a.html").read_bytes()
        self.assertIn("charset=windows-1252".encode(), page)
        self.assertIn("<title>Qué hacer</title>".encode("cp1252"), page)
        self.assertIn(b"&#8594;", page)  # the arrow Windows-1252 lacks
        contents = (out / "ITACA.hhc").read_bytes()
        self.assertIn("Dónde están".encode("cp1252"), contents)
        self.assertNotIn(b"&#", contents)

    def test_faults_are_said_with_the_file(self):
        cases = [  # file, text, what the message says
            ("ITACA.hhc", CONTENTS.replace("Dónde", "→ Dónde"), "ITACA.hhc, línea 1"),
            ("a.html", PAGE.replace("<!--/linux-->", "", 1), "a.html: la marca <!--linux-->"),
            ("a.html", PAGE.replace("img/w.png", "img/falta.png"), "img/falta.png"),
        ]
        for name, text, said in cases:
            with self.subTest(said=said):
                (self.pages / name).write_text(text, encoding="utf-8")
                with self.assertRaises(self.stage.StageError) as raised:
                    self.staged("windows")
                self.assertIn(said, str(raised.exception))
                (self.pages / name).write_text(PAGE if name == "a.html" else CONTENTS,
                                               encoding="utf-8")


class StagedHelp(unittest.TestCase):
    """Each help shows its own window: the Windows help only screenshots taken
    under Wine (named ...-windows.png), the Linux help none of them."""

    def pictures(self, folder, encoding):
        shown = {}
        for page in sorted(pathlib.Path(folder).glob("*.html")):
            text = page.read_bytes().decode(encoding)
            self.assertNotRegex(text, r"<!--/?(windows|linux)-->", page.name)
            shown[page.name] = re.findall(r'src="img/([^"]+)"', text)
        return shown

    def test_windows_help_shows_the_windows_window(self):
        for page, pictures in self.pictures(WINDOWS, "cp1252").items():
            for picture in pictures:
                self.assertTrue(picture.endswith("-windows.png"), f"{page}: {picture}")

    def test_linux_help_shows_the_qt_window(self):
        for page, pictures in self.pictures(LINUX, "ascii").items():
            for picture in pictures:
                self.assertFalse(picture.endswith("-windows.png"), f"{page}: {picture}")


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit("uso: stage_pages_test.py stage_pages.py AYUDA_LINUX AYUDA_WINDOWS")
    unittest.main(argv=sys.argv[:1])
