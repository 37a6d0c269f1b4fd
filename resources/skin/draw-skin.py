#!/usr/bin/env python3
"""Draws the control panel's pictures at 1x and 2x as PNG files.

Usage: draw-skin.py OUTDIR      writes name.png and name@2x.png for each picture
       draw-skin.py --list      prints the file names it writes

Every picture is described once in logical pixels and rasterised at each
scale with 4 x 4 samples per device pixel, so straight edges on whole logical
pixels stay sharp and slanted ones are smoothed at the finer grid instead of
being blown up. Keys are 24-bit pictures: their four corner pixels carry KEY,
the colour a speed button leaves see-through (its bottom-left pixel's).
Standard library only.
"""

import os
import struct
import sys
import zlib

KEY = (255, 0, 255)
PANEL = (205, 205, 205)
SAMPLES = 4


def grey(v):
    return (v, v, v)


class Canvas:
    def __init__(self, width, height, scale, background):
        self.w, self.h, self.s = width, height, scale
        self.px = [[list(background) for _ in range(width * scale)] for _ in range(height * scale)]

    def _blend(self, x, y, colour, alpha):
        if alpha <= 0:
            return
        p = self.px[y][x]
        for k in range(3):
            p[k] = p[k] * (1 - alpha) + colour[k] * alpha

    def rect(self, x0, y0, x1, y1, colour):
        """Fills a logical rectangle; partly covered device pixels blend by area."""
        s = self.s
        for y in range(max(0, int(y0 * s)), min(self.h * s, int(-(-y1 * s // 1)))):
            cy = min(y + 1, y1 * s) - max(y, y0 * s)
            for x in range(max(0, int(x0 * s)), min(self.w * s, int(-(-x1 * s // 1)))):
                cx = min(x + 1, x1 * s) - max(x, x0 * s)
                self._blend(x, y, colour, cx * cy)

    def vgradient(self, x0, y0, x1, y1, top, bottom):
        """Shades a logical rectangle from `top` to `bottom`, one colour per device row."""
        s = self.s
        rows = (y1 - y0) * s
        for r in range(rows):
            t = (r + 0.5) / rows
            colour = tuple(round(a + (b - a) * t) for a, b in zip(top, bottom))
            self.rect(x0, y0 + r / s, x1, y0 + (r + 1) / s, colour)

    def pixel(self, x, y, colour):
        """One logical pixel, exact (used for the see-through corners)."""
        self.rect(x, y, x + 1, y + 1, colour)

    def shape(self, parts, colour, dx=0.0, dy=0.0):
        """Fills the union of convex polygons and circles, anti-aliased."""
        s = self.s
        tests, xs, ys = [], [], []
        for part in parts:
            if part[0] == "circle":
                _, cx, cy, r = part
                cx, cy = cx + dx, cy + dy
                tests.append(lambda x, y, cx=cx, cy=cy, r=r: (x - cx) ** 2 + (y - cy) ** 2 <= r * r)
                xs += [cx - r, cx + r]
                ys += [cy - r, cy + r]
            else:
                pts = [(x + dx, y + dy) for x, y in part]
                if _area(pts) < 0:
                    pts.reverse()
                tests.append(lambda x, y, pts=pts: _inside(pts, x, y))
                xs += [p[0] for p in pts]
                ys += [p[1] for p in pts]
        offsets = [(k + 0.5) / SAMPLES for k in range(SAMPLES)]
        for y in range(max(0, int(min(ys) * s)), min(self.h * s, int(max(ys) * s) + 1)):
            for x in range(max(0, int(min(xs) * s)), min(self.w * s, int(max(xs) * s) + 1)):
                hits = 0
                for oy in offsets:
                    for ox in offsets:
                        lx, ly = (x + ox) / s, (y + oy) / s
                        if any(t(lx, ly) for t in tests):
                            hits += 1
                self._blend(x, y, colour, hits / (SAMPLES * SAMPLES))

    def png(self):
        raw = b"".join(
            b"\x00" + bytes(max(0, min(255, round(c))) for p in row for c in p) for row in self.px
        )

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

        header = struct.pack(">IIBBBBB", self.w * self.s, self.h * self.s, 8, 2, 0, 0, 0)
        return (
            b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b"")
        )


def _area(pts):
    return sum(
        pts[i][0] * pts[(i + 1) % len(pts)][1] - pts[(i + 1) % len(pts)][0] * pts[i][1]
        for i in range(len(pts))
    )


def _inside(pts, x, y):
    for i in range(len(pts)):
        (ax, ay), (bx, by) = pts[i], pts[(i + 1) % len(pts)]
        if (bx - ax) * (y - ay) - (by - ay) * (x - ax) < 0:
            return False
    return True


def stroke(p, q, width):
    """A straight stroke with square ends, as a convex polygon."""
    (ax, ay), (bx, by) = p, q
    length = ((bx - ax) ** 2 + (by - ay) ** 2) ** 0.5
    ux, uy = (bx - ax) / length * width / 2, (by - ay) / length * width / 2
    ax, ay, bx, by = ax - ux, ay - uy, bx + ux, by + uy
    return [(ax - uy, ay + ux), (bx - uy, by + ux), (bx + uy, by - ux), (ax + uy, ay - ux)]


def box(x0, y0, x1, y1):
    return [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]


# Capitals as centre lines on a grid 5 wide (I: 2) and 8 high.
LETTERS = {
    "P": [[(0, 8), (0, 0), (4, 0), (5, 1), (5, 3), (4, 4), (0, 4)]],
    "O": [[(1, 0), (4, 0), (5, 1), (5, 7), (4, 8), (1, 8), (0, 7), (0, 1), (1, 0)]],
    "W": [[(0, 0), (1, 8), (2.5, 3), (4, 8), (5, 0)]],
    "E": [[(5, 0), (0, 0), (0, 8), (5, 8)], [(0, 4), (4, 4)]],
    "R": [[(0, 8), (0, 0), (4, 0), (5, 1), (5, 3), (4, 4), (0, 4)], [(3, 4), (5, 8)]],
    "M": [[(0, 8), (0, 0), (2.5, 5), (5, 0), (5, 8)]],
    "A": [[(0, 8), (0, 2), (2, 0), (3, 0), (5, 2), (5, 8)], [(0, 5), (5, 5)]],
    "D": [[(0, 0), (3, 0), (5, 2), (5, 6), (3, 8), (0, 8), (0, 0)]],
    "I": [[(1, 0), (1, 8)], [(0, 0), (2, 0)], [(0, 8), (2, 8)]],
    "N": [[(0, 8), (0, 0), (5, 8), (5, 0)]],
    "C": [[(5, 1), (4, 0), (1, 0), (0, 1), (0, 7), (1, 8), (4, 8), (5, 7)]],
    "H": [[(0, 0), (0, 8)], [(5, 0), (5, 8)], [(0, 4), (5, 4)]],
}


def lettering(text, left, top, width, gap, word_gap):
    """The strokes of `text` with its first centre line at (left, top)."""
    parts, x = [], left
    for ch in text:
        if ch == " ":
            x += word_gap - gap
            continue
        lines = LETTERS[ch]
        for line in lines:
            for p, q in zip(line, line[1:]):
                parts.append(stroke((x + p[0], top + p[1]), (x + q[0], top + q[1]), width))
        x += max(px for line in lines for px, _ in line) + width + gap
    return parts


def text_width(text, width, gap, word_gap):
    total = 0
    for ch in text:
        if ch == " ":
            total += word_gap
        else:
            total += max(px for line in LETTERS[ch] for px, _ in line) + width + gap
    return total - gap


def corners(c):
    for x, y in [(0, 0), (c.w - 1, 0), (0, c.h - 1), (c.w - 1, c.h - 1)]:
        c.pixel(x, y, KEY)


def key_body(c, face_bottom, light, side_light, shade, face_top, face_low, edge):
    """A moulded key: face shaded downwards, light top and left, shaded right,
    and a darker lower edge from `face_bottom` down."""
    w, h = c.w, c.h
    c.vgradient(0, 0, w, face_bottom, grey(face_top), grey(face_low))
    c.rect(1, 0, w - 1, 1, grey(light))
    c.rect(0, 1, 1, face_bottom, grey(side_light))
    c.rect(w - 1, 1, w, face_bottom, grey(shade))
    c.rect(0, face_bottom, w, h, grey(edge))
    c.rect(0, face_bottom, w, face_bottom + 1, grey(edge + 30))
    c.rect(1, h - 1, w - 1, h, grey(edge - 26))
    corners(c)


SYMBOL = grey(68)

TRANSPORT = {
    "play": [[(13, 7), (13, 17), (21.5, 12)]],
    "pause": [box(12, 7, 15, 17), box(18, 7, 21, 17)],
    "stop": [box(12, 7, 21, 16)],
    "next": [[(11, 7), (11, 17), (19, 12)], box(19, 7, 21, 17)],
    "previous": [box(12, 7, 14, 17), [(22, 7), (22, 17), (14, 12)]],
    "stepforward": [box(11, 7, 13, 17), [(14, 7), (14, 17), (22, 12)]],
    "stepback": [[(19, 7), (19, 17), (11, 12)], box(20, 7, 22, 17)],
    "playlist": [("circle", 16.5, 12, 5)],
}


def transport_key(symbol, s):
    c = Canvas(33, 27, s, KEY)
    key_body(c, 24, 248, 238, 150, 228, 206, 124)
    c.shape(TRANSPORT[symbol], SYMBOL)
    return c


def plain_key(s):
    c = Canvas(31, 22, s, grey(48))
    c.vgradient(3, 3, 28, 19, grey(214), grey(190))
    c.rect(2, 2, 29, 3, grey(242))
    c.rect(2, 3, 3, 19, grey(228))
    c.rect(28, 3, 29, 19, grey(132))
    c.rect(2, 19, 29, 20, grey(108))
    corners(c)
    return c


def power_key(s):
    c = Canvas(60, 34, s, KEY)
    key_body(c, 30, 250, 240, 150, 226, 202, 130)
    c.rect(1, 1, 58, 2, grey(236))
    width, gap = 2, 3
    left = (60 - text_width("POWER", width, gap, 0)) // 2 + width / 2
    c.shape(lettering("POWER", left, 11, width, gap, 0), grey(56))
    return c


def eject_key(s):
    c = Canvas(49, 25, s, KEY)
    key_body(c, 22, 248, 236, 150, 228, 204, 128)
    c.shape([[(17, 12), (32, 12), (24.5, 5)], box(17, 14, 32, 17)], SYMBOL)
    return c


def made_in_china(s):
    c = Canvas(108, 19, s, PANEL)
    text, width, gap, word_gap = "MADE IN CHINA", 1, 2, 5
    left = (108 - text_width(text, width, gap, word_gap)) // 2 + width / 2
    parts = lettering(text, left, 5.5, width, gap, word_gap)
    c.shape(parts, grey(244), 1, 1)
    c.shape(parts, grey(72))
    return c


PICTURES = {
    **{f"key-{name}": (lambda s, name=name: transport_key(name, s)) for name in TRANSPORT},
    "key-plain": plain_key,
    "key-power": power_key,
    "key-eject": eject_key,
    "made-in-china": made_in_china,
}


SCALES = [(1, ""), (2, "@2x")]


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: draw-skin.py OUTDIR | --list")
    if sys.argv[1] == "--list":
        print(";".join(f"{name}{suffix}.png" for name in PICTURES for _, suffix in SCALES))
        return
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name, draw in PICTURES.items():
        for scale, suffix in SCALES:
            with open(os.path.join(out, f"{name}{suffix}.png"), "wb") as f:
                f.write(draw(scale).png())


if __name__ == "__main__":
    main()
