#!/usr/bin/python3
"""Writes the seed corpora of the fuzz targets into fuzz/corpus.

    make_seeds.py WORK_DIR

WORK_DIR holds the work tables of one ITACA to ZarboWin run over the school of
zarbo_to_itaca_fuzz.cpp (transzarbo to-zarbowin --workdir WORK_DIR ...): two of
them seed the table target as our own dBase level 7 files, and their codes make
SOLUC rows that match. Other tables are written with python3-dbf, as other
programs write them: dBase III, Clipper and Visual FoxPro, every field type
those offer, deleted rows.
"""
import glob
import re
import json
import os
import shutil
import subprocess
import sys
import tempfile

import dbf

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "corpus")
MAKE_SOLUC = os.path.join(HERE, "..", "tests", "python", "make_soluc.py")


def column(work_dir, table, field):
    """A character field's values, read from a dBase level 7 file by hand."""
    with open(os.path.join(work_dir, table + ".DBF"), "rb") as f:
        data = f.read()
    count = int.from_bytes(data[4:8], "little")
    header_length = int.from_bytes(data[8:10], "little")
    record_length = int.from_bytes(data[10:12], "little")
    offset, at = 1, 68
    while data[at] != 0x0D:
        name = data[at:at + 32].split(b"\0")[0].decode("ascii")
        length = data[at + 33]
        if name == field:
            break
        offset += length
        at += 48
    values = []
    for r in range(count):
        start = header_length + r * record_length
        if data[start:start + 1] != b"*":
            values.append(data[start + offset:start + offset + length].decode("cp1252").strip())
    return values


def write_foreign_tables(out_dir):
    layouts = {
        "db3-types": ("db3", "NAME C(12); AMOUNT N(8,2); WHEN D; OK L; NOTE M"),
        "clp-types": ("clp", "NAME C(12); AMOUNT N(8,2); WHEN D; OK L"),
        "vfp-types": ("vfp", "NAME C(12); COUNT I; PRICE Y; AT T; RATIO B; WHEN D; OK L"),
    }
    rows = [("Matem\u00e0tiques", 1), ("Guardia", 2), ("", 0), ("\u00d1and\u00fa", -3)]
    with tempfile.TemporaryDirectory() as tmp:
        for name, (kind, layout) in layouts.items():
            path = os.path.join(tmp, name + ".dbf")
            table = dbf.Table(path, layout, dbf_type=kind, codepage="cp1252")
            table.open(dbf.READ_WRITE)
            for text, number in rows:
                values = {"name": text}
                if "amount" in dbf.field_names(table):
                    values["amount"] = number * 1.25
                if "count" in dbf.field_names(table):
                    values["count"] = number
                if "ok" in dbf.field_names(table):
                    values["ok"] = number > 0
                table.append(values)
            dbf.delete(table[1])
            table.close()
            shutil.copy(path, os.path.join(out_dir, name + ".dbf"))


def school():
    """The fixed school of zarbo_to_itaca_fuzz.cpp, as its raw literal holds it."""
    with open(os.path.join(HERE, "zarbo_to_itaca_fuzz.cpp"), encoding="utf-8") as f:
        source = f.read()
    start = source.index('R"(') + 3
    return source[start:source.index(')";', start)]


def write_documents(out_dir):
    text = school()
    no_templates = text[:text.index("<plantillas_horario>")] + text[text.index("<horarios_grupo>"):]
    cp1252 = html_unescaped(text).replace('encoding="UTF-8"', 'encoding="windows-1252"')
    seeds = {
        "school-no": b"\x00\x00" + text.encode("utf-8"),
        "school-yes-castellano": b"\xff\x01" + text.encode("utf-8"),
        "school-mixed-valencia": b"\x05\x02" + text.encode("utf-8"),
        "school-cp1252": b"\x00\x00" + cp1252.encode("cp1252"),
        "school-no-templates": b"\x00\x00" + no_templates.encode("utf-8"),
        "minimal": b"\x00\x00<centro/>",
    }
    for name, data in seeds.items():
        with open(os.path.join(out_dir, name + ".bin"), "wb") as f:
            f.write(data)


def html_unescaped(text):

    return re.sub(r"&#x([0-9A-Fa-f]+);", lambda m: chr(int(m.group(1), 16)), text)


def main():
    work_dir = sys.argv[1]
    dbf_dir = os.path.join(CORPUS, "dbf")
    soluc_dir = os.path.join(CORPUS, "zarbo_to_itaca")
    itaca_dir = os.path.join(CORPUS, "itaca_to_zarbo")
    for d in (dbf_dir, soluc_dir, itaca_dir):
        os.makedirs(d, exist_ok=True)

    for table in ("ASIGT", "DIASHORAST"):
        shutil.copy(os.path.join(work_dir, table + ".DBF"), os.path.join(dbf_dir, table.lower() + ".dbf"))
    write_foreign_tables(dbf_dir)
    write_documents(itaca_dir)

    subjects = column(work_dir, "ASIGNOMT", "COD")
    groups = column(work_dir, "GRUPOST", "CLAVE")
    teachers = column(work_dir, "PROFT", "ABREV")
    rooms = column(work_dir, "AULAT", "ABREV")
    tasks = [s for s in subjects if s.startswith("*")]
    classes = [s for s in subjects if not s.startswith("*")]
    rows = []
    for i, subject in enumerate(classes):
        rows.append([subject, "*479", 1, 1 + i % 2, groups[i % len(groups)],
                     teachers[i % len(teachers)], rooms[i % len(rooms)]])
    for i, task in enumerate(tasks):
        rows.append([task, task, 2, 1, "", teachers[i % len(teachers)], ""])
    rows.append([classes[0], "*479", 0, 0, groups[0], teachers[0], rooms[0]])  # not placed
    rows.append(["NOPE", "*479", 9, 7, "X", "Y", "Z"])                          # matches nothing
    for kind in ("db3", "vfp", "db3-no-aula"):
        subprocess.run([sys.executable, MAKE_SOLUC, os.path.join(soluc_dir, kind + ".dbf"), kind,
                        json.dumps(rows)], check=True)
        subprocess.run([sys.executable, MAKE_SOLUC, os.path.join(soluc_dir, kind + "-empty.dbf"), kind,
                        "[]"], check=True)
    for path in glob.glob(os.path.join(soluc_dir, "*.dbf")):
        shutil.copy(path, os.path.join(dbf_dir, "soluc-" + os.path.basename(path)))


if __name__ == "__main__":
    main()
