#!/usr/bin/python3
"""Writes a SOLUC table the way another program would, with python3-dbf.

    make_soluc.py OUTPUT KIND ROWS_JSON

KIND:
  db3          dBase III: ASIG, TAREA C(10); DIA N(1,0); HORA N(2,0);
               CODGRUPO, PROF, AULA C(10); plus ZarboWin's own fields around them
  vfp          Visual FoxPro: the same with DIA and HORA as I
  db3-no-aula  dBase III without the field AULA
ROWS_JSON: a list of rows [ASIG, TAREA, DIA, HORA, CODGRUPO, PROF, AULA];
text is written in Windows-1252 (code page 1252 in the header).
"""
import json
import sys

import dbf

LAYOUTS = {
    "db3": ("db3", "NUM N(5,0); ASIG C(10); TAREA C(10); DIA N(1,0); HORA N(2,0); "
                   "CODGRUPO C(10); PROF C(10); AULA C(10); FIJA L"),
    "vfp": ("vfp", "NUM I; ASIG C(10); TAREA C(10); DIA I; HORA I; "
                   "CODGRUPO C(10); PROF C(10); AULA C(10); FIJA L"),
    "db3-no-aula": ("db3", "NUM N(5,0); ASIG C(10); TAREA C(10); DIA N(1,0); HORA N(2,0); "
                           "CODGRUPO C(10); PROF C(10)"),
}


def main():
    output, kind, rows_json = sys.argv[1], sys.argv[2], sys.argv[3]
    dbf_type, layout = LAYOUTS[kind]
    table = dbf.Table(output, layout, dbf_type=dbf_type, codepage="cp1252")
    table.open(dbf.READ_WRITE)
    fields = dbf.field_names(table)
    for number, row in enumerate(json.loads(rows_json), start=1):
        asig, tarea, dia, hora, grupo, prof, aula = row
        values = {"num": number, "asig": asig, "tarea": tarea, "dia": dia, "hora": hora,
                  "codgrupo": grupo, "prof": prof}
        if "aula" in fields:
            values["aula"] = aula
        if "fija" in fields:
            values["fija"] = False
        table.append(values)
    table.close()


if __name__ == "__main__":
    main()
