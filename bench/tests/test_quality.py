import math
import unittest

from zbench.quality import content_box, crop, parse_psnr, parse_ssim

SSIM = ("[Parsed_ssim_2 @ 0x55dfe80a0500] SSIM R:0.842927 (8.038997) G:0.971652 (15.474757) "
        "B:0.820077 (7.449145) All:0.878219 (9.144202)\n")
PSNR = ("[Parsed_psnr_3 @ 0x55dfe80a1140] PSNR r:28.741249 g:33.574308 b:25.849846 "
        "average:28.360867 min:28.360867 max:28.360867\n")
SAME = ("[Parsed_psnr_3 @ 0x1] PSNR r:inf g:inf b:inf average:inf min:inf max:inf\n"
        "[Parsed_ssim_2 @ 0x2] SSIM R:1.000000 (inf) G:1.000000 (inf) B:1.000000 (inf) All:1.000000 (inf)\n")


def picture(w, h, lit):
    """A black BGRX picture w x h with the pixels in lit set to a colour."""
    data = bytearray(w * h * 4)
    for x, y in lit:
        data[(y * w + x) * 4:(y * w + x) * 4 + 3] = b"\x10\x80\x30"
    return bytes(data)


class Summaries(unittest.TestCase):
    def test_overall_figures_read_from_ffmpeg_output(self):
        cases = [("ssim and psnr", "frame=1\n" + PSNR + SSIM, 0.878219, 28.360867),
                 ("identical", SAME, 1.0, math.inf),
                 # The per-channel "Y:" or "r:" values are not the overall one.
                 ("yuv", "[x] SSIM Y:0.99 (20) U:0.98 (17) V:0.97 (15) All:0.985 (18.2)\n", 0.985, None),
                 ("nothing compared", "Error opening input\n", None, None)]
        for name, text, ssim, psnr in cases:
            with self.subTest(name):
                self.assertEqual(parse_ssim(text), ssim)
                self.assertEqual(parse_psnr(text), psnr)


class Box(unittest.TestCase):
    def test_the_picture_within_its_bars(self):
        w, h = 12, 9
        cases = [("letterboxed", [(0, 2), (11, 6), (5, 4)], (0, 2, 12, 5)),
                 ("pillarboxed", [(3, 0), (8, 8)], (3, 0, 6, 9)),
                 ("one pixel", [(7, 3)], (7, 3, 1, 1)),
                 ("black", [], None)]
        for name, lit, box in cases:
            with self.subTest(name):
                self.assertEqual(content_box(picture(w, h, lit), w, h), box)

    def test_a_dim_bar_is_still_a_bar(self):
        data = bytearray(picture(4, 3, [(1, 1)]))
        data[0:3] = b"\x18\x18\x18"        # 24: the noise of a bar, not picture
        self.assertEqual(content_box(bytes(data), 4, 3), (1, 1, 1, 1))

    def test_crop_keeps_rows_and_columns(self):
        w, h = 5, 4
        data = bytes(range(w * h * 4))
        got = crop(data, w, (1, 2, 2, 2))
        self.assertEqual(got, data[(2 * w + 1) * 4:(2 * w + 3) * 4] + data[(3 * w + 1) * 4:(3 * w + 3) * 4])
