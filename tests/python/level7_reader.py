#!/usr/bin/python3
"""Reads a dBase level 7 table from the published layout and dumps it as text.

Written apart from the C++ engine on purpose: it shares no code or constants
with it, so the two agree only if both follow the layout.

Output, one tab-separated line each (text in UTF-8):
  H  version  language-id  language-name  header-length  record-length  count  last-byte
  F  name  type  length  decimals                       (one per field)
  R  deleted(0/1)  value...                              (one per record)
Values: text without trailing blanks; integers and numbers in plain decimal
form ("4", "3.5"); logicals T / F; <null> for a blank binary or logical field.
"""
import struct
import sys


def number_text(value):
    if value == int(value):
        return str(int(value))
    return repr(value)


def decode(ftype, raw):
    if ftype == 'C':
        return raw.decode('cp1252').rstrip(' ')
    if ftype in ('I', '+'):
        if raw == b'\x00' * 4:
            return '<null>'
        (stored,) = struct.unpack('>I', raw)
        return str(struct.unpack('>i', struct.pack('>I', stored ^ 0x80000000))[0])
    if ftype in ('F', 'N'):
        text = raw.decode('ascii').strip()
        return number_text(float(text)) if text else '<null>'
    if ftype == 'L':
        return {'T': 'T', 'F': 'F'}.get(raw.decode('ascii').upper(), '<null>')
    if ftype == 'O':
        if raw == b'\x00' * 8:
            return '<null>'
        (bits,) = struct.unpack('>Q', raw)
        bits = bits & ~(1 << 63) if bits >> 63 else ~bits & 0xFFFFFFFFFFFFFFFF
        return number_text(struct.unpack('>d', struct.pack('>Q', bits))[0])
    if ftype == 'D':
        return raw.decode('ascii').strip()
    raise SystemExit('tipo no admitido: ' + ftype)


def main(path):
    data = open(path, 'rb').read()
    version = data[0]
    count, header_length, record_length = struct.unpack('<IHH', data[4:12])
    language_id = data[29]
    language_name = data[32:64].split(b'\x00')[0].decode('ascii')
    print('\t'.join(map(str, ['H', hex(version), hex(language_id), language_name, header_length,
                              record_length, count, hex(data[-1])])))
    fields = []
    position = 68
    while data[position] != 0x0D:
        descriptor = data[position:position + 48]
        name = descriptor[:32].split(b'\x00')[0].decode('ascii')
        ftype = chr(descriptor[32])
        fields.append((name, ftype, descriptor[33], descriptor[34]))
        print('\t'.join(map(str, ['F', name, ftype, descriptor[33], descriptor[34]])))
        position += 48
    assert position + 1 <= header_length, 'descriptors past the header'
    assert record_length == 1 + sum(f[2] for f in fields), 'record length'
    for index in range(count):
        record = data[header_length + index * record_length:header_length + (index + 1) * record_length]
        assert len(record) == record_length, 'record past the end of the file'
        values = []
        offset = 1
        for _, ftype, length, _ in fields:
            values.append(decode(ftype, record[offset:offset + length]))
            offset += length
        print('\t'.join(['R', '1' if record[0:1] == b'*' else '0'] + values))


if __name__ == '__main__':
    main(sys.argv[1])
