"""Reading what a grab of the screen shows: all on raw BGRX bytes."""

from .layout import SLIDER_H, SLIDER_MARGIN, SLIDER_TRAVEL, SLIDER_W, THUMB_H, THUMB_W
from .media import CODE_BITS, CODE_SIZE, CODE_STEP, CODE_X, CODE_Y, SEEK_H, SEEK_W

MAGENTA = (bytes(255 if v > 170 else 0 for v in range(256)),   # blue high
           bytes(255 if v < 100 else 0 for v in range(256)),   # green low
           bytes(255 if v > 170 else 0 for v in range(256)))   # red high


def magenta_share(data):
    """Fraction of BGRX pixels that are magenta, computed without a Python loop."""
    if not data:
        return 0.0
    b = int.from_bytes(data[0::4].translate(MAGENTA[0]), "big")
    g = int.from_bytes(data[1::4].translate(MAGENTA[1]), "big")
    r = int.from_bytes(data[2::4].translate(MAGENTA[2]), "big")
    return bin(b & g & r).count("1") / 8 / (len(data) // 4)


def picture_rect(rect, w=None, h=None, fill=False):
    """Where a w x h picture sits in a window rect: fitted and centred, or
    stretched over the whole rect when the program fills it (ours does).
    (x, y, horizontal scale, vertical scale)."""
    w, h = w or SEEK_W, h or SEEK_H
    rx, ry, rw, rh = rect
    if fill:
        return rx, ry, rw / w, rh / h
    k = min(rw / w, rh / h)
    return rx + (rw - w * k) / 2, ry + (rh - h * k) / 2, k, k


def read_code(x, pic):
    """The second shown by the seek clip's code strip, or None when the strip
    is not on screen (no picture yet, or something else drawn there).
    x grabs the screen (x.grab(left, top, w, h) -> BGRX bytes)."""
    px, py, kx, ky = pic
    pad = CODE_STEP - CODE_SIZE
    gx, gy = int(px + (CODE_X - pad) * kx), int(py + (CODE_Y - pad) * ky)
    gw = int(((CODE_BITS + 1) * CODE_STEP + pad) * kx) + 2
    gh = int((CODE_SIZE + 2 * pad) * ky) + 2
    data = x.grab(gx, gy, gw, gh)
    if not data:
        return None
    stride = len(data) // gh

    def level(sx, sy):
        # mean green of a 3 x 3 block around a point of the source picture
        cx, cy = int(px + sx * kx) - gx, int(py + sy * ky) - gy
        v = 0
        for yy in (cy - 1, cy, cy + 1):
            o = yy * stride + (cx - 1) * 4 + 1
            v += data[o] + data[o + 4] + data[o + 8]
        return v / 9

    mid = CODE_Y + CODE_SIZE / 2
    if level(CODE_X + CODE_SIZE / 2, mid) < 170 or level(CODE_X + CODE_SIZE + pad / 2, mid) > 85:
        return None
    code = 0
    for b in range(CODE_BITS):
        v = level(CODE_X + (b + 1) * CODE_STEP + CODE_SIZE / 2, mid)
        if v > 170:
            code |= 1 << b
        elif v > 85:
            return None       # between black and white: a blend, not a code
    return code


def thumb_left(data):
    """Left edge of the position slider's thumb in slider coordinates, from a
    grab of the slider (SLIDER_W x SLIDER_H): the thumb's dark outline columns
    left and left + 9 with the light metal between them, on two rows above the
    groove.  None unless exactly one place looks so."""
    if len(data) < SLIDER_W * SLIDER_H * 4:
        return None
    stride = len(data) // SLIDER_H
    top = (SLIDER_H - THUMB_H) // 2
    found = []
    for left in range(SLIDER_MARGIN, SLIDER_MARGIN + SLIDER_TRAVEL + 1):
        ok = True
        for row in (top + 3, top + 4):
            def g(c):
                return data[row * stride + c * 4 + 1]
            if not (g(left) < 0x58 and g(left + THUMB_W - 1) < 0x58
                    and g(left + 1) > 0xa0 and g(left + THUMB_W - 2) > 0xa0):
                ok = False
                break
        if ok:
            found.append(left)
    return found[0] if len(found) == 1 else None
