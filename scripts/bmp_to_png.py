#!/usr/bin/env python3
"""Turns a 24-bit BMP (as miravel.exe --screenshot writes it) into a PNG, with the standard
library only: bmp_to_png.py IN.bmp OUT.png"""
import struct, zlib, sys
data = open(sys.argv[1], 'rb').read()
off = struct.unpack_from('<I', data, 10)[0]
w, h = struct.unpack_from('<ii', data, 18)
bpp = struct.unpack_from('<H', data, 28)[0]
assert bpp == 24
stride = (w * 3 + 3) & ~3
rows = []
for y in range(abs(h)):
    src = h - 1 - y if h > 0 else y
    row = data[off + src * stride: off + src * stride + w * 3]
    rgb = bytearray()
    for x in range(w):
        b, g, r = row[3*x:3*x+3]
        rgb += bytes((r, g, b))
    rows.append(b'\x00' + bytes(rgb))
raw = b''.join(rows)
def chunk(t, d):
    c = struct.pack('>I', len(d)) + t + d
    return c + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, abs(h), 8, 2, 0, 0, 0)) + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b'')
open(sys.argv[2], 'wb').write(png)
