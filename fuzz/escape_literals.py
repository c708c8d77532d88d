#!/usr/bin/python3
"""Copies C++ sources with their narrow literals spelt in Windows-1252 escapes.

    escape_literals.py SOURCE_ROOT OUTPUT_ROOT RELATIVE_PATH...

The core is built with GCC's -fexec-charset=CP1252, so "Miércoles" is stored
as Windows-1252 bytes. Clang only knows UTF-8 execution text; for it every
non-ASCII character inside a plain string or character literal becomes a
"\\xNN" escape of its Windows-1252 byte. After each escape inside a string the
literal is closed and reopened ("Mi\\xE9" "rcoles"), so that a following hex
digit cannot join the escape. Prefixed literals (u8"", u"", U"", L"") keep
their meaning under both compilers and are left alone; comments too.
"""
import os
import sys

PREFIXES = {"u8", "u", "U", "L"}
RAW_PREFIXES = {"R", "u8R", "uR", "UR", "LR"}


def cp1252_byte(char, where):
    try:
        data = char.encode("cp1252")
    except UnicodeEncodeError:
        raise SystemExit("%s: the character U+%04X has no Windows-1252 byte" % (where, ord(char)))
    return data[0]


def escape_body(body, where, in_string):
    """The text between the quotes, non-ASCII characters as escapes."""
    out = []
    for index, char in enumerate(body):
        if ord(char) < 0x80:
            out.append(char)
            continue
        out.append("\\x%02X" % cp1252_byte(char, where))
        if in_string and index + 1 < len(body):
            out.append('""')
    return "".join(out)


def plain_from_raw(body, where):
    """A raw string's text as an ordinary escaped literal body."""
    out = []
    for char in body:
        if char == "\\":
            out.append("\\\\")
        elif char == '"':
            out.append('\\"')
        elif char == "\n":
            out.append("\\n")
        elif char == "\t":
            out.append("\\t")
        else:
            out.append(char)
    return escape_body("".join(out), where, True)


def end_of_quoted(text, start, quote):
    """Index just past the closing quote of the literal opening at `start`."""
    i = start + 1
    while i < len(text):
        if text[i] == "\\":
            i += 2
            continue
        if text[i] == quote:
            return i + 1
        if text[i] == "\n":
            break
        i += 1
    raise SystemExit("unterminated literal at offset %d" % start)


def convert(text, where):
    out = []
    i = 0
    n = len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(text[i:j])
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(text[i:j])
            i = j
        elif c.isalpha() or c == "_":
            j = i
            while j < n and (text[j].isalnum() or text[j] == "_"):
                j += 1
            word = text[i:j]
            if j < n and text[j] == '"' and word in RAW_PREFIXES:
                open_paren = text.index("(", j)
                delimiter = text[j + 1:open_paren]
                close = text.index(")" + delimiter + '"', open_paren)
                body = text[open_paren + 1:close]
                end = close + len(delimiter) + 2
                if word == "R" and any(ord(ch) >= 0x80 for ch in body):
                    out.append('"' + plain_from_raw(body, where) + '"')
                else:
                    out.append(text[i:end])
                i = end
            elif j < n and text[j] in "\"'" and word in PREFIXES:
                end = end_of_quoted(text, j, text[j])
                out.append(text[i:end])
                i = end
            else:
                out.append(word)
                i = j
        elif c.isdigit() or (c == "." and i + 1 < n and text[i + 1].isdigit()):
            # A pp-number, digit separators (1'000) included.
            j = i + 1
            while j < n:
                if text[j] in "eEpP" and j + 1 < n and text[j + 1] in "+-":
                    j += 2
                elif text[j].isalnum() or text[j] in "_.":
                    j += 1
                elif text[j] == "'" and j + 1 < n and text[j + 1].isalnum():
                    j += 2
                else:
                    break
            out.append(text[i:j])
            i = j
        elif c in "\"'":
            end = end_of_quoted(text, i, c)
            body = text[i + 1:end - 1]
            out.append(c + escape_body(body, where, c == '"') + c)
            i = end
        else:
            out.append(c)
            i += 1
    return "".join(out)


def main():
    source_root, output_root = sys.argv[1], sys.argv[2]
    for relative in sys.argv[3:]:
        source = os.path.join(source_root, relative)
        target = os.path.join(output_root, relative)
        with open(source, encoding="utf-8") as f:
            text = convert(f.read(), source)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(target, "w", encoding="utf-8") as f:
            f.write(text)


if __name__ == "__main__":
    main()
