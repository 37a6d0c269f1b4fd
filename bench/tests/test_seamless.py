import unittest

from zbench.seamless import GRAB_SIDE, colour_letter


def frame(r, g, b):
    return bytes([r, g, b]) * (GRAB_SIDE * GRAB_SIDE)


class ColourLetter(unittest.TestCase):
    def test_clip_colours_dark_and_anything_else(self):
        cases = [((250, 5, 3), "r"), ((10, 120, 12), "g"), ((0, 0, 250), "b"),
                 ((0, 0, 0), "k"), ((20, 30, 10), "k"), ((128, 128, 128), "?"),
                 ((255, 255, 255), "?")]
        for rgb, letter in cases:
            with self.subTest(rgb=rgb):
                self.assertEqual(colour_letter(frame(*rgb)), letter)

    def test_a_frame_half_one_clip_half_the_next_is_neither(self):
        half = GRAB_SIDE * GRAB_SIDE // 2
        mixed = bytes([0, 128, 0]) * half + bytes([0, 0, 255]) * half
        self.assertEqual(colour_letter(mixed), "?")


if __name__ == "__main__":
    unittest.main()
