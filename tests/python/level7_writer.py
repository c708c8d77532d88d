#!/usr/bin/python3
"""Writes a dBase level 7 table from the published layout, apart from the C++ engine.

Fields: NOMBRE C(12), NUM I, HORAS F(20,4), ACTIVO L, PESO O, CANT N(6,2),
FECHA D, ID + (autoincrement, next value 4 in its descriptor).
Rows (the second one is marked deleted):
  "Miércoles", 7, 3.5, T, -2.25, 12.5, 20240131, 1
  "borrada", 1, 1, F, 1, 1, 20240101, 2
  "", blank, blank, blank, blank, blank, blank, 3
"""
import datetime
import struct
import sys

FIELDS = [('NOMBRE', 'C', 12, 0), ('NUM', 'I', 4, 0), ('HORAS', 'F', 20, 4), ('ACTIVO', 'L', 1, 0),
          ('PESO', 'O', 8, 0), ('CANT', 'N', 6, 2), ('FECHA', 'D', 8, 0), ('ID', '+', 4, 0)]


def long_bytes(value):
    if value is None:
        return b'\x00' * 4
    return struct.pack('>I', (value & 0xFFFFFFFF) ^ 0x80000000)


def double_bytes(value):
    if value is None:
        return b'\x00' * 8
    (bits,) = struct.unpack('>Q', struct.pack('>d', value))
    bits = ~bits & 0xFFFFFFFFFFFFFFFF if bits >> 63 else bits | (1 << 63)
    return struct.pack('>Q', bits)


def text_number(value, width, decimals):
    return (b' ' * width if value is None else ('%*.*f' % (width, decimals, value)).encode('ascii'))


def record(deleted, nombre, num, horas, activo, peso, cant, fecha, ident):
    out = b'*' if deleted else b' '
    out += nombre.encode('cp1252').ljust(12, b' ')
    out += long_bytes(num)
    out += text_number(horas, 20, 4)
    out += {True: b'T', False: b'F', None: b' '}[activo]
    out += double_bytes(peso)
    out += text_number(cant, 6, 2)
    out += (fecha or '').encode('ascii').ljust(8, b' ')
    out += long_bytes(ident)
    return out


def main(path):
    rows = [record(False, 'Miércoles', 7, 3.5, True, -2.25, 12.5, '20240131', 1),
            record(True, 'borrada', 1, 1.0, False, 1.0, 1.0, '20240101', 2),
            record(False, '', None, None, None, None, None, None, 3)]
    header_length = 68 + 48 * len(FIELDS) + 1
    record_length = 1 + sum(f[2] for f in FIELDS)
    today = datetime.date.today()
    header = bytearray(68)
    header[0] = 0x04
    header[1:4] = bytes([today.year - 1900, today.month, today.day])
    header[4:12] = struct.pack('<IHH', len(rows), header_length, record_length)
    header[29] = 0x57
    header[32:40] = b'DBWINUS0'
    for name, ftype, length, decimals in FIELDS:
        descriptor = bytearray(48)
        descriptor[:len(name)] = name.encode('ascii')
        descriptor[32] = ord(ftype)
        descriptor[33] = length
        descriptor[34] = decimals
        if ftype == '+':
            descriptor[40:44] = struct.pack('<I', 4)
        header += descriptor
    header += b'\x0D'
    assert len(header) == header_length
    with open(path, 'wb') as out:
        out.write(bytes(header) + b''.join(rows) + b'\x1A')


if __name__ == '__main__':
    main(sys.argv[1])
