#!/usr/bin/env python3
"""Writes the two metafile samples of imagestorm, storm.wmf and storm.emf: a few filled
shapes on a 240 x 160 picture at 96 dots per inch. The WMF uses colours that have SVG names,
as libwmf writes the nearest named colour. The raster samples (storm.bmp, storm.ico,
storm.tif) are drawn with ImageMagick; see the commands at the end."""
import struct
import sys
from pathlib import Path


def colorref(r, g, b):
    return r | (g << 8) | (b << 16)


def wmf_record(function, *words):
    body = b"".join(struct.pack("<h" if w < 0 else "<H", w) for w in words)
    return struct.pack("<IH", 3 + len(words), function) + body


def wmf_brush(r, g, b):
    return struct.pack("<IHHIH", 7, 0x02FC, 0, colorref(r, g, b), 0)


def wmf_pen(width, r, g, b):
    return struct.pack("<IHHhhI", 8, 0x02FA, 0, width, 0, colorref(r, g, b))


def make_wmf(width, height):
    records = [
        wmf_record(0x020B, 0, 0),                 # window origin (y, x)
        wmf_record(0x020C, height, width),        # window extent (y, x)
        wmf_pen(3, 25, 25, 112),                  # object 0: midnightblue
        wmf_record(0x012D, 0),
        wmf_brush(255, 215, 0),                   # object 1: gold
        wmf_record(0x012D, 1),
        wmf_record(0x041B, height, width, 0, 0),  # rectangle (bottom, right, top, left)
        wmf_brush(65, 105, 225),                  # object 2: royalblue
        wmf_record(0x012D, 2),
        wmf_record(0x0418, 90, 200, 20, 40),      # ellipse (bottom, right, top, left)
        wmf_brush(220, 20, 60),                    # object 3: crimson
        wmf_record(0x012D, 3),
        wmf_record(0x0324, 4, 120, 80, 90, 150, 135, 110, 150, 86),
        wmf_record(0x0000),
    ]
    body = b"".join(records)
    max_record = max(len(r) for r in records) // 2
    header = struct.pack("<HHHIHIH", 1, 9, 0x0300, (18 + len(body)) // 2, 4, max_record, 0)
    placeable = struct.pack("<IHhhhhHI", 0x9AC6CDD7, 0, 0, 0, width, height, 96, 0)
    checksum = 0
    for (word,) in struct.iter_unpack("<H", placeable):
        checksum ^= word
    return placeable + struct.pack("<H", checksum) + header + body


def emr(kind, payload):
    return struct.pack("<II", kind, 8 + len(payload)) + payload


def make_emf(width, height):
    records = [
        emr(38, struct.pack("<IIiiI", 1, 0, 3, 0, colorref(20, 90, 20))),        # pen 1
        emr(37, struct.pack("<I", 1)),
        emr(39, struct.pack("<IIII", 2, 0, colorref(200, 240, 255), 0)),      # brush 2
        emr(37, struct.pack("<I", 2)),
        emr(43, struct.pack("<iiii", 0, 0, width - 1, height - 1)),            # rectangle
        emr(39, struct.pack("<IIII", 3, 0, colorref(60, 160, 60), 0)),        # brush 3
        emr(37, struct.pack("<I", 3)),
        emr(42, struct.pack("<iiii", 30, 40, 210, 150)),                       # ellipse
        emr(39, struct.pack("<IIII", 4, 0, colorref(250, 140, 20), 0)),       # brush 4
        emr(37, struct.pack("<I", 4)),
        emr(43, struct.pack("<iiii", 100, 10, 140, 60)),
        emr(14, struct.pack("<III", 0, 16, 20)),                               # end of file
    ]
    body = b"".join(records)
    header_size = 108
    total = header_size + len(body)
    mm = lambda px: round(px * 25.4 / 96 * 100)
    header = struct.pack(
        "<II4i4iIIIIHHIIIiiiiIIIii",
        1, header_size,
        0, 0, width - 1, height - 1,                   # bounds in device units
        0, 0, mm(width) - 1, mm(height) - 1,           # frame in 0.01 mm
        0x464D4520, 0x00010000, total, len(records) + 1, 5, 0,
        0, 0, 0,                                       # no description, no palette
        1920, 1080, 508, 286,                          # reference device: 96 dots per inch
        0, 0, 0,                                       # no pixel format, no OpenGL
        508000, 286000)                                # reference device in micrometres
    assert len(header) == header_size
    return header + body


if __name__ == "__main__":
    out = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).parent)
    (out / "storm.wmf").write_bytes(make_wmf(240, 160))
    (out / "storm.emf").write_bytes(make_emf(240, 160))

# The raster samples:
#   convert -size 160x100 xc:'#204080' -fill '#f0c020' -draw 'circle 80,50 80,15' \
#           -fill white -draw 'rectangle 20,70 140,85' BMP3:storm.bmp
#   convert -size 48x48 xc:none -fill '#e03030' -draw 'circle 24,24 24,3' \
#           -fill white -draw 'rectangle 14,20 34,28' storm.ico
#   convert -size 200x120 gradient:'#30a060-#f0f0a0' -fill '#803000' \
#           -draw 'polygon 100,10 170,110 30,110' -compress lzw storm.tif
