#!/usr/bin/env python3
"""Writes the small bitmap fixtures of the reader tests and the fuzzer's seed corpus.

Each fixture is encoded from a known picture, so expected.txt can hold the decoded picture's
size and an FNV-1a hash of its 0x00RRGGBB words (top row first, little-endian), or the message
of the refusal. Run from anywhere: python3 tests/data/bmp/make_fixtures.py
"""
import os
import shutil
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "..", "..", "..", "fuzz", "corpus", "fuzz_dib")


def fnv(picture):
    h = 0x811C9DC5
    for row in picture:
        for slot in row:
            for b in struct.pack("<I", slot):
                h = ((h ^ b) * 0x01000193) & 0xFFFFFFFF
    return h


def stride(width, bits):
    return ((width * bits + 31) // 32) * 4


def info_header(size, width, height, bits, compression=0, size_image=0, clr_used=0, masks=None):
    h = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, compression, size_image, 2835,
                    2835, clr_used, 0)
    h = struct.pack("<I", size) + h[4:]
    if size > 40:
        m = list(masks or (0, 0, 0, 0)) + [0] * 4
        extra = struct.pack("<IIII", *m[:4])
        h += extra[: size - 40] + bytes(max(0, size - 56))
    return h


def file_bytes(head, pixels, size_field=None):
    offset = 14 + len(head)
    total = offset + len(pixels)
    return b"BM" + struct.pack("<IHHI", total if size_field is None else size_field, 0, 0,
                               offset) + head + pixels


def table(entries, entry_size=4):
    out = b""
    for slot in entries:
        e = bytes([slot & 0xFF, (slot >> 8) & 0xFF, (slot >> 16) & 0xFF])
        out += e + (b"\0" if entry_size == 4 else b"")
    return out


def pack_rows(rows_bottom_up, width, bits, pack_row):
    s = stride(width, bits)
    return b"".join(pack_row(r).ljust(s, b"\0") for r in rows_bottom_up)


def pack_indexed(row, bits):
    out = bytearray()
    per = 8 // bits
    for i in range(0, len(row), per):
        b = 0
        for k, v in enumerate(row[i:i + per]):
            b |= v << (8 - bits * (k + 1))
        out.append(b)
    return bytes(out)


PALETTE = [0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0x808080, 0x123456, 0xABCDEF,
           0x010203, 0xFEDCBA, 0x7F7F7F, 0x00FFFF, 0xFF00FF, 0xFFFF00, 0x102030, 0x405060]


def indexed_picture(width, height, colours):
    return [[(x * 3 + y * 5) % colours for x in range(width)] for y in range(height)]


def expand(v, n):
    return {1: lambda v: 255 if v else 0, 5: lambda v: (v << 3 | v >> 2) & 0xFF,
            6: lambda v: (v << 2 | v >> 4) & 0xFF, 8: lambda v: v}[n](v)


fixtures = []  # (name, bytes, expected)


def ok(name, data, picture):
    fixtures.append((name, data, "ok %d %d %08x" % (len(picture[0]), len(picture), fnv(picture))))


def refused(name, data, message):
    fixtures.append((name, data, "error " + message))


def indexed(name, bits, width, height, clr_used=0, core=False):
    colours = 1 << bits if clr_used == 0 else clr_used
    idx = indexed_picture(width, height, 1 << bits)
    pal = PALETTE[: 1 << bits] if bits < 8 else (PALETTE * 16)[:256]
    stored = pal[:colours]
    picture = [[(pal[i] if i < colours else 0) for i in row] for row in idx]
    pixels = pack_rows(reversed(idx), width, bits, lambda r: pack_indexed(r, bits))
    if core:
        head = struct.pack("<IHHHH", 12, width, height, 1, bits) + table(pal, 3)
    else:
        head = info_header(40, width, height, bits, 0, 0, clr_used) + table(stored)
    ok(name, file_bytes(head, pixels), picture)


indexed("bits1.bmp", 1, 9, 3)
indexed("bits4.bmp", 4, 5, 3)
indexed("bits8_short_table.bmp", 8, 4, 3, clr_used=3)
indexed("core8.bmp", 8, 3, 2, core=True)


def true_colour(width, height):
    return [[((x * 40 + y) & 0xFF) << 16 | ((y * 60 + 7) & 0xFF) << 8 | ((x * y * 13 + 1) & 0xFF)
             for x in range(width)] for y in range(height)]


def bgr(row):
    return b"".join(bytes([s & 0xFF, (s >> 8) & 0xFF, (s >> 16) & 0xFF]) for s in row)


pic = true_colour(3, 2)
ok("bits24.bmp", file_bytes(info_header(40, 3, 2, 24), pack_rows(reversed(pic), 3, 24, bgr)), pic)
ok("bits24_top_down.bmp", file_bytes(info_header(40, 3, -2, 24), pack_rows(pic, 3, 24, bgr)), pic)
full = file_bytes(info_header(40, 3, 2, 24), pack_rows(reversed(pic), 3, 24, bgr))
ok("bits24_truncated.bmp", full[: 54 + 12 + 4],
   [[pic[0][0], pic[0][1] & 0x0000FF, 0], pic[1]])
ok("bits32.bmp", file_bytes(info_header(40, 3, 2, 32),
                            pack_rows(reversed(pic), 3, 32,
                                      lambda r: b"".join(struct.pack("<I", s | 0x5A000000)
                                                         for s in r))), pic)

# 16 bits: 5-5-5 without bit fields, 5-6-5 with them after a 40-byte header.
c5 = [[(x * 7 + y) % 32 for x in range(4)] for y in range(3)]
pic555 = [[expand(v, 5) << 16 | expand(31 - v, 5) << 8 | expand(v ^ 5, 5) for v in r] for r in c5]
ok("bits16_555.bmp", file_bytes(info_header(40, 4, 3, 16),
                                pack_rows(reversed(c5), 4, 16, lambda r: b"".join(
                                    struct.pack("<H", v << 10 | (31 - v) << 5 | (v ^ 5))
                                    for v in r))), pic555)
pic565 = [[expand(v, 5) << 16 | expand(v * 2 + 1, 6) << 8 | expand(31 - v, 5) for v in r]
          for r in c5]
ok("bits16_565_bitfields.bmp",
   file_bytes(info_header(40, 4, 3, 16, 3) + struct.pack("<III", 0xF800, 0x07E0, 0x001F),
              pack_rows(reversed(c5), 4, 16, lambda r: b"".join(
                  struct.pack("<H", v << 11 | (v * 2 + 1) << 5 | (31 - v)) for v in r))), pic565)

# 32 bits with masks elsewhere in the word: a8b8g8r8 in a 124-byte header, 2-10-10-10 in 108.
ok("v5_a8b8g8r8.bmp",
   file_bytes(info_header(124, 3, 2, 32, 3, masks=(0xFF, 0xFF00, 0xFF0000, 0xFF000000)),
              pack_rows(reversed(pic), 3, 32, lambda r: b"".join(
                  struct.pack("<I", 0x80000000 | (s & 0xFF) << 16 | (s & 0xFF00) |
                              (s >> 16) & 0xFF) for s in r))), pic)
ok("v4_2_10_10_10.bmp",
   file_bytes(info_header(108, 3, 2, 32, 3, masks=(0x3FF00000, 0xFFC00, 0x3FF, 0)),
              pack_rows(reversed(pic), 3, 32, lambda r: b"".join(
                  struct.pack("<I", ((s >> 16) << 2 | 3) << 20 | (((s >> 8) & 0xFF) << 2) << 10 |
                              (s & 0xFF) << 2 | 1) for s in r))), pic)

# Run-length pictures: index grids (top row first) with every opcode.
grey = [i * 0x111111 for i in range(16)]
rle8 = bytes([3, 5, 1, 6, 0, 0,                 # run, run, end of line
              0, 3, 1, 2, 3, 0, 1, 9, 0, 0,     # absolute run of 3 (padded), run
              0, 2, 1, 0,                       # delta: one right, stay on the row
              2, 7, 0, 0,
              9, 4,                             # run past the row end: cut
              0, 1])                            # end of bitmap
rle8_picture = [[4, 4, 4, 4], [0, 7, 7, 0], [1, 2, 3, 9], [5, 5, 5, 6]]
head = info_header(40, 4, 4, 8, 1, len(rle8), 16) + table(grey)
ok("rle8.bmp", file_bytes(head, rle8), [[grey[i] for i in r] for r in rle8_picture])
ok("rle8_lying_size.bmp", file_bytes(head, rle8, size_field=0xFFFFFF00),
   [[grey[i] for i in r] for r in rle8_picture])
rle4 = bytes([5, 0x12, 0, 0, 0, 5, 0x34, 0x56, 0x70, 0, 0, 0, 0, 2, 2, 0, 2, 0xAB, 0, 1])
rle4_picture = [[0, 0, 0, 0, 0], [0, 0, 0, 0, 0], [3, 4, 5, 6, 7], [1, 2, 1, 2, 1]]
rle4_picture[1][2:4] = [0xA, 0xB]
ok("rle4.bmp", file_bytes(info_header(40, 5, 4, 4, 2, len(rle4), 16) + table(grey), rle4),
   [[grey[i] for i in r] for r in rle4_picture])

# Refusals.
refused("jpeg_inside.bmp", file_bytes(info_header(40, 3, 2, 0, 4), b"\xff\xd8\xff\xe0"),
        "Unsupported bitmap compression (JPEG/PNG inside)")
claim = file_bytes(info_header(40, 60000, 60000, 32), bytes(146))
refused("huge_claim.bmp", claim, "Bitmap is too large")
refused("depth2.bmp", file_bytes(info_header(40, 3, 2, 2), bytes(8)), "Unsupported bitmap depth")
refused("header_size_20.bmp", b"BM" + struct.pack("<IHHI", 60, 0, 0, 34) + struct.pack(
    "<IiiHH", 20, 1, 1, 1, 24) + bytes(26), "Bitmap image is not valid")
refused("rle8_top_down.bmp", file_bytes(info_header(40, 4, -4, 8, 1) + table(grey), rle8),
        "Bitmap image is not valid")

# A bare DIB, as the clipboard holds it (read through ReadBmpOrDibBytes).
ok("clipboard.dib", info_header(40, 3, 2, 24) + pack_rows(reversed(pic), 3, 24, bgr), pic)

os.makedirs(CORPUS, exist_ok=True)
with open(os.path.join(HERE, "expected.txt"), "w") as t:
    t.write("# file  outcome: ok WIDTH HEIGHT FNV-1a-of-the-picture | error MESSAGE\n")
    for name, data, expected in fixtures:
        with open(os.path.join(HERE, name), "wb") as f:
            f.write(data)
        shutil.copyfile(os.path.join(HERE, name), os.path.join(CORPUS, name))
        t.write("%s %s\n" % (name, expected))
