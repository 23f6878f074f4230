#!/usr/bin/env python3
"""Turns a gzipped PSF console font with 8x16 glyphs into C++ data for the game window.

Usage: make_font.py FONT.psf.gz OUT.cpp

Every byte 0-255 the game may print gets the glyph that the font's unicode table gives for
the code point of the same number (ASCII and Latin-1); a byte the table does not cover gets
the font's own glyph of that number when the font has no table, and a blank cell otherwise.
"""
import gzip
import struct
import sys


def read_psf(path):
    data = gzip.open(path).read()
    if data[:2] == b"\x36\x04":
        mode, height = data[2], data[3]
        count = 512 if mode & 0x01 else 256
        width, size, offset = 8, height, 4
        glyphs = [data[offset + i * size:offset + (i + 1) * size] for i in range(count)]
        table = {}
        if mode & 0x02:
            pos = offset + count * size
            for index in range(count):
                in_sequence = False
                while True:
                    (value,) = struct.unpack_from("<H", data, pos)
                    pos += 2
                    if value == 0xFFFF:
                        break
                    if value == 0xFFFE:
                        in_sequence = True
                    elif not in_sequence:
                        table.setdefault(value, index)
        return width, height, glyphs, table if mode & 0x02 else None
    if data[:4] == b"\x72\xb5\x4a\x86":
        _, header, flags, count, size, height, width = struct.unpack_from("<7I", data, 4)
        glyphs = [data[header + i * size:header + (i + 1) * size] for i in range(count)]
        table = None
        if flags & 0x01:
            table = {}
            pos = header + count * size
            for index in range(count):
                while data[pos] != 0xFF:
                    if data[pos] == 0xFE:  # sequences: skip to the end of the entry
                        while data[pos] != 0xFF:
                            pos += 1
                        break
                    lead = data[pos]
                    length = 1 if lead < 0x80 else 2 if lead < 0xE0 else 3 if lead < 0xF0 else 4
                    table.setdefault(ord(data[pos:pos + length].decode("utf-8")), index)
                    pos += length
                pos += 1
        return width, height, glyphs, table
    sys.exit(f"{path}: not a PSF font")


def main():
    source, target = sys.argv[1], sys.argv[2]
    width, height, glyphs, table = read_psf(source)
    if width != 8 or height != 16:
        sys.exit(f"{source}: glyphs are {width}x{height}, the game needs 8x16")
    blank = bytes(16)
    rows = []
    for byte in range(256):
        if table is None:
            glyph = glyphs[byte] if byte < len(glyphs) else blank
        else:
            glyph = glyphs[table[byte]] if byte in table else blank
        rows.append(glyph)
    for byte in range(32, 127):
        if table is not None and byte not in table:
            sys.exit(f"{source}: no glyph for ASCII {byte}")
    with open(target, "w") as out:
        out.write("// Generated from the console font by make_font.py: do not edit.\n")
        out.write('#include "console/window/font.h"\n\n')
        out.write("namespace console::window {\n\n")
        out.write("const std::array<glyph, 256> font_glyphs = {{\n")
        for byte, glyph in enumerate(rows):
            values = ", ".join(f"0x{b:02x}" for b in glyph)
            out.write(f"    {{{{{values}}}}},  // {byte}\n")
        out.write("}};\n\n}  // namespace console::window\n")


if __name__ == "__main__":
    main()
