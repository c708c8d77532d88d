#!/usr/bin/python3
"""Writes tables in other programs' dBase dialects, then dumps them as dbfread reads them.

Usage: make_foreign_tables.py DIR
Tables (in DIR):
  SOLUC3.DBF  dBase III by python3-dbf: SOLUC-like fields with N numbers, a
              logical and a date; two rows marked deleted.
  SOLUCV.DBF  Visual FoxPro by python3-dbf: DIA and HORA as I (binary
              integers), PESO as B (double); one row marked deleted.
  SOLUC4.DBF  dBase III by python3-dbf, then marked dBase IV (0x8B) with the
              production index flag set.
  OGR.DBF     written by ogr2ogr (GDAL) from a CSV file.
Output (UTF-8), per table: "T<tab>name", "F<tab>field names...", then one
"R<tab>values..." line per row that is not deleted. Values: text without
trailing blanks; numbers in plain decimal form; logicals T / F; dates
YYYYMMDD; empty for blank.
"""
import datetime
import os
import subprocess
import sys

import dbf
import dbfread

SOLUC_FIELDS = 'ASIG C(10); TAREA C(10); DIA N(2,0); HORA N(2,0); CODGRUPO C(10); PROF C(10); AULA C(10)'
SOLUC_ROWS = [
    ('MAT', '*479', 1, 3, '1ESOA', 'GPM', 'A1'),
    ('CAS', '*479', 2, 1, '1ESOB', 'LRÑ', 'Aula Ñ'),
    ('*GUA', '*GUA', 3, 5, '', 'GPM', ''),
    ('MAT', '*479', 0, 0, '1ESOA', 'GPM', 'A1'),
    ('ING', '*479', 5, 12, '2BACH', 'MJé', 'LAB'),
]


def python_dbf_table(path, fields, rows, dbf_type, deleted=()):
    table = dbf.Table(path, fields, dbf_type=dbf_type, codepage='cp1252')
    table.open(dbf.READ_WRITE)
    for row in rows:
        table.append(row)
    for index in deleted:
        dbf.delete(table[index])
    table.close()


def make_tables(folder):
    python_dbf_table(os.path.join(folder, 'SOLUC3.DBF'), SOLUC_FIELDS + '; R N(8,2); OK L; F D',
                     [row + extra for row, extra in zip(SOLUC_ROWS, [
                         (-3.5, True, datetime.date(2024, 1, 31)),
                         (12.25, False, None),
                         (0.0, None, datetime.date(1999, 12, 1)),
                         (None, True, None),
                         (100.0, False, datetime.date(2024, 2, 29))])],
                     'db3', deleted=(1, 3))
    python_dbf_table(os.path.join(folder, 'SOLUCV.DBF'),
                     'ASIG C(10); TAREA C(10); DIA I; HORA I; CODGRUPO C(10); PROF C(10); AULA C(10); PESO B',
                     [row + (weight,) for row, weight in zip(SOLUC_ROWS, [2.5, -0.125, 0.0, 1e6, -70000.75])],
                     'vfp', deleted=(2,))
    path = os.path.join(folder, 'SOLUC4.DBF')
    python_dbf_table(path, SOLUC_FIELDS, SOLUC_ROWS, 'db3', deleted=(0,))
    with open(path, 'r+b') as table:
        table.seek(0)
        table.write(b'\x8B')
        table.seek(28)
        table.write(b'\x01')
    csv = os.path.join(folder, 'ogr.csv')
    with open(csv, 'w', encoding='utf-8') as out:
        out.write('ASIG,DIA,HORA,PESO,AULA\n'
                  'MAT,1,3,2.5,A1\n'
                  'CAS,2,1,-12.75,Aula Ñ\n'
                  'ING,5,12,0,\n')
    subprocess.run(['ogr2ogr', '-f', 'ESRI Shapefile', '-oo', 'AUTODETECT_TYPE=YES',
                    '-lco', 'ENCODING=CP1252', os.path.join(folder, 'OGR.DBF'), csv],
                   check=True, stdout=subprocess.DEVNULL)
    for written in os.listdir(folder):  # GDAL may lower-case the extension
        if written.upper() == 'OGR.DBF' and written != 'OGR.DBF':
            os.rename(os.path.join(folder, written), os.path.join(folder, 'OGR.DBF'))


def value_text(value):
    if value is None:
        return ''
    if isinstance(value, bool):
        return 'T' if value else 'F'
    if isinstance(value, float):
        return str(int(value)) if value == int(value) else repr(value)
    if isinstance(value, datetime.date):
        return value.strftime('%Y%m%d')
    return str(value)


def dump(folder, name):
    table = dbfread.DBF(os.path.join(folder, name), encoding='cp1252', ignore_missing_memofile=True)
    print('T\t' + name)
    print('\t'.join(['F'] + table.field_names))
    for record in table:
        print('\t'.join(['R'] + [value_text(record[field]) for field in table.field_names]))


def main(folder):
    sys.stdout.reconfigure(encoding='utf-8')
    make_tables(folder)
    for name in ('SOLUC3.DBF', 'SOLUCV.DBF', 'SOLUC4.DBF', 'OGR.DBF'):
        dump(folder, name)


if __name__ == '__main__':
    main(sys.argv[1])
