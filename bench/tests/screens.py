"""A fake screen for the picture readers: BGRX pixels with rectangles drawn on."""

from zbench.media import CODE_BITS, CODE_SIZE, CODE_STEP, CODE_X, CODE_Y


class Screen:
    def __init__(self, w, h, bgrx=(0x80, 0x80, 0x80, 0)):
        self.w, self.h = w, h
        self.px = bytearray(bytes(bgrx) * (w * h))

    def fill(self, x, y, w, h, bgrx):
        x0, y0 = max(0, int(round(x))), max(0, int(round(y)))
        x1, y1 = min(self.w, int(round(x + w))), min(self.h, int(round(y + h)))
        for yy in range(y0, y1):
            o = (yy * self.w + x0) * 4
            self.px[o:o + (x1 - x0) * 4] = bytes(bgrx) * (x1 - x0)

    def grab(self, x, y, w, h):
        out = bytearray()
        for yy in range(y, y + h):
            o = (yy * self.w + x) * 4
            out += self.px[o:o + w * 4]
        return bytes(out)


BLACK, WHITE = (0, 0, 0, 0), (255, 255, 255, 0)


def draw_code(screen, pic, second, bit_colour=None):
    """The seek clip's code strip for a second, scaled as pic (x, y, kx, ky)
    says; bit_colour overrides the colour of the set bits."""
    px, py, kx, ky = pic
    pad = CODE_STEP - CODE_SIZE
    screen.fill(px + (CODE_X - pad) * kx, py + (CODE_Y - pad) * ky,
                ((CODE_BITS + 1) * CODE_STEP + pad) * kx, (CODE_SIZE + 2 * pad) * ky, BLACK)
    screen.fill(px + CODE_X * kx, py + CODE_Y * ky, CODE_SIZE * kx, CODE_SIZE * ky, WHITE)
    for b in range(CODE_BITS):
        if second >> b & 1:
            screen.fill(px + (CODE_X + (b + 1) * CODE_STEP) * kx, py + CODE_Y * ky,
                        CODE_SIZE * kx, CODE_SIZE * ky, bit_colour or WHITE)
