#!/usr/bin/python3
"""Compares the whole cycle run by the Linux build with the one run by
transzarbo.exe under Wine, on Linux over the files each wrote.

  compare_cycle.py LINUX_WORKDIR WINE_WORKDIR LINUX_DOCUMENT WINE_DOCUMENT

The work tables must hold the same fields and records (as the independent
level 7 reader dumps them), and the written documents must be the same bytes
apart from the moment of writing, fecha_exportacion."""
import os
import re
import subprocess
import sys

TABLES = ['CURSOST', 'GRUPOST', 'ASIGNOMT', 'PROFT', 'AULAT', 'ASIGT', 'DIASHORAST']
READER = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'python', 'level7_reader.py')


def table_file(folder, table):
    for name in os.listdir(folder):
        if name.upper() == table + '.DBF':
            return os.path.join(folder, name)
    raise SystemExit('falta la tabla %s en %s' % (table, folder))


def dump(folder, table):
    lines = subprocess.run([sys.executable, READER, table_file(folder, table)], check=True,
                           capture_output=True, text=True).stdout.splitlines()
    return [line for line in lines if not line.startswith('H\t')], lines[0]


def without_moment(path):
    data = open(path, 'rb').read()
    return re.sub(rb'fecha_exportacion="[^"]*"', b'fecha_exportacion=""', data, count=1)


def main(linux_work, wine_work, linux_document, wine_document):
    failures = []
    for table in TABLES:
        (linux_rows, linux_header), (wine_rows, wine_header) = dump(linux_work, table), dump(wine_work, table)
        if linux_rows != wine_rows or linux_header != wine_header:
            failures.append('%s: las filas difieren (%d en Linux, %d en Wine)' % (table, len(linux_rows), len(wine_rows)))
        else:
            print('%-10s %5d filas iguales' % (table, len(linux_rows) - sum(r.startswith('F\t') for r in linux_rows)))
    if without_moment(linux_document) != without_moment(wine_document):
        failures.append('los documentos escritos difieren más allá de fecha_exportacion')
    else:
        print('documento   igual salvo fecha_exportacion')
    if failures:
        raise SystemExit('\n'.join(failures))


if __name__ == '__main__':
    main(*sys.argv[1:5])
