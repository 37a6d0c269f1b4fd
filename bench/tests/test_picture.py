import unittest

from zbench.config import WIN_H, WIN_W
from zbench.layout import SLIDER_H, SLIDER_MARGIN, SLIDER_TRAVEL, SLIDER_W, THUMB_H, THUMB_W
from zbench.picture import magenta_share, picture_rect, read_code, thumb_left

from .screens import Screen, draw_code


class MagentaShare(unittest.TestCase):
    def test_share_of_pixels_past_every_threshold(self):
        # (blue, green, red) of half the pixels; the other half is black
        cases = [((255, 0, 255), 0.5), ((171, 99, 171), 0.5), ((170, 0, 255), 0.0),
                 ((255, 100, 255), 0.0), ((255, 0, 170), 0.0), ((0, 0, 0), 0.0)]
        for bgr, share in cases:
            with self.subTest(bgr=bgr):
                data = bytes(bgr) + b"\0" + bytes(4)
                self.assertAlmostEqual(magenta_share(data * 50), share)

    def test_nothing_grabbed_is_no_frame(self):
        self.assertEqual(magenta_share(b""), 0.0)


class PictureRect(unittest.TestCase):
    def test_fits_and_centres(self):
        k = WIN_W / 1280
        cases = [((213, 95, WIN_W, WIN_H), False, (213, 95 + (WIN_H - 720 * k) / 2, k, k)),
                 ((0, 0, 1280, 1440), False, (0, 360, 1.0, 1.0)),  # too tall: bars above, below
                 ((0, 0, 2560, 720), False, (640, 0, 1.0, 1.0)),   # too wide: bars left, right
                 ((0, 0, 2560, 720), True, (0, 0, 2.0, 1.0))]      # filled: stretched
        for rect, fill, want in cases:
            with self.subTest(rect=rect, fill=fill):
                got = picture_rect(rect, fill=fill)
                self.assertEqual(len(got), 4)
                for g, w in zip(got, want):
                    self.assertAlmostEqual(g, w)


class ReadCode(unittest.TestCase):
    def test_reads_every_bit_at_full_and_window_scale(self):
        for rect, fill in [((0, 0, 1280, 720), False), ((213, 95, WIN_W, WIN_H), False),
                           ((213, 95, WIN_W, WIN_H), True)]:
            pic = picture_rect(rect, fill=fill)
            for second in (0, 1, 2, 37, 42, 59):
                with self.subTest(rect=rect, fill=fill, second=second):
                    screen = Screen(1300, 800)
                    draw_code(screen, pic, second)
                    self.assertEqual(read_code(screen, pic), second)

    def test_no_strip_or_a_blend_reads_as_none(self):
        pic = picture_rect((213, 95, WIN_W, WIN_H))
        self.assertIsNone(read_code(Screen(1024, 768), pic), "grey screen")
        self.assertIsNone(read_code(Screen(1024, 768, (0, 0, 0, 0)), pic), "black screen")
        blend = Screen(1024, 768)
        draw_code(blend, pic, 5, bit_colour=(128, 128, 128, 0))
        self.assertIsNone(read_code(blend, pic), "a frame between two codes")


class ThumbLeft(unittest.TestCase):
    def slider(self, *lefts):
        s = Screen(SLIDER_W, SLIDER_H, (0xc8, 0xc8, 0xc8, 0))
        top = (SLIDER_H - THUMB_H) // 2
        for left in lefts:
            s.fill(left, top, THUMB_W, THUMB_H, (0x30, 0x30, 0x30, 0))
            s.fill(left + 1, top + 1, THUMB_W - 2, THUMB_H - 2, (0xe0, 0xe0, 0xe0, 0))
        return s.grab(0, 0, SLIDER_W, SLIDER_H)

    def test_finds_the_thumb_along_its_travel(self):
        for offset in (0, 1, 57, SLIDER_TRAVEL):
            with self.subTest(offset=offset):
                self.assertEqual(thumb_left(self.slider(SLIDER_MARGIN + offset)),
                                 SLIDER_MARGIN + offset)

    def test_none_unless_exactly_one_thumb(self):
        self.assertIsNone(thumb_left(self.slider()))
        self.assertIsNone(thumb_left(self.slider(SLIDER_MARGIN, SLIDER_MARGIN + 60)))
        self.assertIsNone(thumb_left(self.slider(SLIDER_MARGIN + 5)[:-4]), "a short grab")
