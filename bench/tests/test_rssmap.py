import unittest

from zbench.rssmap import breakdown

SMAPS = """\
55d000000000-55d000001000 r--p 00000000 08:01 1 /work/build-release/zantor-player
Rss:                 100 kB
7f0000000000-7f0000100000 r--p 00000000 08:01 2 /usr/lib/x86_64-linux-gnu/libQt6Gui.so.6.4.2
Rss:                2000 kB
7f0000100000-7f0000200000 r--p 00000000 08:01 3 /usr/share/fonts/truetype/wqy/wqy-microhei.ttc
Rss:                3000 kB
7f0000200000-7f0000300000 r-xp 00000000 08:01 4 /usr/lib/x86_64-linux-gnu/libavcodec.so.59.37.100
Rss:                4000 kB
7f0000300000-7f0000400000 r-xp 00000000 08:01 5 /usr/lib/x86_64-linux-gnu/libmpv.so.2.0.0
Rss:                 500 kB
7f0000400000-7f0000500000 rw-s 00000000 00:01 6 /SYSV00000000 (deleted)
Rss:                 900 kB
7f0000500000-7f0000600000 rw-s 00000000 00:01 7 /memfd:xorg (deleted)
Rss:                 300 kB
7f0000600000-7f0000700000 rw-p 00000000 00:00 0
Rss:                 700 kB
55d000002000-55d000003000 rw-p 00000000 00:00 0 [heap]
Rss:                  50 kB
7f0000700000-7f0000800000 r-xp 00000000 08:01 8 /usr/lib/x86_64-linux-gnu/libc.so.6
Rss:                1200 kB
7ffc00000000-7ffc00001000 r--p 00000000 00:00 0 [vvar]
Rss:                   4 kB
"""


class Breakdown(unittest.TestCase):
    def test_each_mapping_lands_in_its_group(self):
        self.assertEqual(dict(breakdown(SMAPS)), {
            "program": 100, "Qt": 2000, "fonts": 3000, "ffmpeg libraries": 4000,
            "engine library": 500, "shared with X": 1200, "anonymous": 750,
            "other libraries": 1200, "other": 4})


if __name__ == "__main__":
    unittest.main()
