#!/usr/bin/env python3
"""Draws the 27 glyphs of the media button bar as 4-bit (16-colour) BMP files
and writes mediabar.qrc naming each one by its resource name.

Every glyph is a symbol on an olive background, which the bar draws as the
button face. The enabled glyph fills the symbol black, the coloured glyph
fills it with the button's colour, the disabled glyph leaves it empty; all
three carry the same edging: grey above and to the left, white below and to
the right. Usage: draw-glyphs.py [FOLDER] (default: this script's folder)."""

import os
import struct
import sys

# The standard 16-colour palette; the index of each colour below.
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, OLIVE, GREY, RED, LIME, YELLOW, BLUE, WHITE = 0, 3, 8, 9, 10, 11, 12, 15


def rect(x0, y0, x1, y1):
    """Pixels of the rectangle with both corners included."""
    return {(x, y) for x in range(x0, x1 + 1) for y in range(y0, y1 + 1)}


def triangle(x0, top, bottom, direction):
    """A triangle pointing left or right, one column per row of slope, its
    back edge at column x0."""
    pixels = set()
    for y in range(top, bottom + 1):
        depth = min(y - top, bottom - y)
        for d in range(depth + 1):
            pixels.add((x0 + d if direction == "right" else x0 - d, y))
    return pixels


def up_triangle(cx, top, rows):
    return {(cx + d, top + r) for r in range(rows) for d in range(-r, r + 1)}


def disc(cx, cy, r2):
    return {(x, y) for x in range(cx - 6, cx + 7) for y in range(cy - 6, cy + 7)
            if (x - cx) ** 2 + (y - cy) ** 2 <= r2}


# name part: (size, disabled size or None, colour, symbol pixels)
BUTTONS = [
    ("MPPLAY", (17, 16), None, LIME,
     {(x, y) for y in range(1, 15) for x in range(2, 3 + 2 * min(y - 1, 14 - y))}),
    ("MPPAUSE", (13, 16), (12, 16), YELLOW, rect(2, 2, 4, 13) | rect(7, 2, 9, 13)),
    ("MPSTOP", (17, 16), None, RED, rect(3, 3, 12, 12)),
    ("MPNEXT", (21, 16), None, BLUE,
     triangle(3, 2, 13, "right") | triangle(9, 2, 13, "right") | rect(15, 2, 16, 13)),
    ("MPPREV", (20, 16), None, BLUE,
     rect(3, 2, 4, 13) | triangle(10, 2, 13, "left") | triangle(16, 2, 13, "left")),
    ("MPSTEP", (21, 16), None, BLUE, rect(5, 2, 7, 13) | triangle(10, 2, 13, "right")),
    ("MPBACK", (21, 16), None, BLUE, triangle(10, 2, 13, "left") | rect(13, 2, 15, 13)),
    ("MPRECORD", (13, 13), None, RED, disc(6, 6, 20)),
    ("MPEJECT", (19, 16), None, BLUE, up_triangle(9, 2, 7) | rect(3, 11, 15, 13)),
]
KINDS = ["EN", "DI", "CL"]


def draw(size, symbol, fill):
    width, height = size
    pixels = [[OLIVE] * width for _ in range(height)]

    def put(x, y, colour):
        if not (0 <= x < width and 0 <= y < height):
            raise ValueError(f"pixel {x},{y} outside {width}x{height}")
        pixels[y][x] = colour

    for x, y in symbol:
        if fill is not None:
            put(x, y, fill)
    edge = {(x + dx, y + dy) for x, y in symbol for dx in (-1, 0, 1) for dy in (-1, 0, 1)}
    for x, y in edge - symbol:
        lit_from = {(x - 1, y), (x, y - 1), (x - 1, y - 1)}
        put(x, y, WHITE if lit_from & symbol else GREY)
    return pixels


def bmp(pixels):
    """A bottom-up BITMAPINFOHEADER bitmap, 4 bits a pixel, rows padded to 4 bytes."""
    height, width = len(pixels), len(pixels[0])
    stride = ((width * 4 + 31) // 32) * 4
    rows = []
    for row in reversed(pixels):
        padded = row + [0] * (stride * 2 - width)
        rows.append(bytes((padded[i] << 4) | padded[i + 1] for i in range(0, len(padded), 2)))
    data = b"".join(rows)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    offset = 14 + 40 + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 4, 0, len(data), 2835, 2835, 16, 0)
    return header + info + palette + data


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    names = []
    for part, size, disabled_size, colour, symbol in BUTTONS:
        for kind, fill in zip(KINDS, [BLACK, None, colour]):
            name = f"{kind}_{part}"
            glyph = draw(disabled_size if kind == "DI" and disabled_size else size, symbol, fill)
            with open(os.path.join(folder, name + ".bmp"), "wb") as f:
                f.write(bmp(glyph))
            names.append(name)
    with open(os.path.join(folder, "mediabar.qrc"), "w") as f:
        f.write('<!DOCTYPE RCC>\n<RCC version="1.0">\n<qresource prefix="/mediabar">\n')
        for name in sorted(names):
            f.write(f'    <file alias="{name}">{name}.bmp</file>\n')
        f.write("</qresource>\n</RCC>\n")


if __name__ == "__main__":
    main()
