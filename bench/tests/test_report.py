import unittest

from zbench import figures as F
from zbench import report

NAMES = ["ours", "mpv", "vlc", "ffplay"]


def row(lines, fig):
    return next(line for line in lines if line.startswith(fig.name + " "))


class Report(unittest.TestCase):
    def test_medians_ratio_and_verdict(self):
        results = {(F.PLAYBACK.cpu, "ours"): [0.5, 0.9, 0.6], (F.PLAYBACK.cpu, "mpv"): [0.5],
                   (F.PLAYBACK.cpu, "vlc"): [0.7], (F.START_UP, "ours"): [700.0],
                   (F.START_UP, "mpv"): [600.0]}
        med = report.medians(results)
        lines = report.table_lines([F.PLAYBACK.cpu, F.START_UP, F.PLAYBACK.xvfb], NAMES, med)
        self.assertEqual(row(lines, F.PLAYBACK.cpu).split(),
                         "playback: CPU s 0.60 0.50 0.70 n/a 1.20 <= 1.05 x mpv, < vlc MISSED".split())
        self.assertTrue(row(lines, F.START_UP).rstrip().endswith("1.17  <= 1.0 x mpv MISSED"))
        self.assertEqual(row(lines, F.PLAYBACK.xvfb).split()[-5:], ["n/a"] * 4 + ["-"])
        med[(F.START_UP, "ours")] = 500.0
        self.assertTrue(report.table_lines([F.START_UP], NAMES, med)[2].rstrip().endswith("met"))

    def test_missing_figures(self):
        scale = F.scale(100)
        med = {(F.SEEK, "ours"): 1.0, (F.START_UP, "mpv"): 1.0,
               (scale.stall_appending, "ours"): 50.0}
        self.assertEqual(report.missing([F.SEEK, F.START_UP, F.FIRST_FRAME, scale.stall_appending],
                                        NAMES, med),
                         ["first frame ms", "seek ms (median of seeks) (mpv)"])
        self.assertEqual(report.missing([F.SEEK], ["ours"], med), [])

    def test_scale_growth_from_the_two_largest_lists(self):
        a, b = F.scale(1000), F.scale(10000)
        med = {(a.first_plays, "ours"): 900.0, (b.first_plays, "ours"): 990.0,
               (a.rss, "ours"): 90.0, (b.rss, "ours"): 99.0}
        na = {(b.first_plays, "ffplay"): "plays one file per process"}
        growth, per_entry = report.derive_scale(med, na, [10000, 100, 1000], ["ours", "ffplay"])
        self.assertEqual((growth.name, per_entry.name),
                         ("scale growth 1000->10000 (time x)", "scale RSS KiB per entry 1000->10000"))
        self.assertAlmostEqual(med[(growth, "ours")], 1.1)
        self.assertAlmostEqual(med[(per_entry, "ours")], 9 * 1024 / 9000)
        self.assertEqual(na[(growth, "ffplay")], "plays one file per process")
        self.assertEqual(report.derive_scale({}, {}, [100], ["ours"]), [])

    def test_reasons_grouped_by_program_and_reason(self):
        med = {(F.IDLE_PAUSED.cpu, "vlc"): 1.0}
        na = {(F.SEEK, "vlc"): "keeps the old picture", (F.IDLE_PAUSED.cpu, "vlc"): "gone",
              (F.scale(100).rss, "ffplay"): "one file", (F.scale(1000).rss, "ffplay"): "one file"}
        self.assertEqual(report.na_lines(med, na),
                         ["n/a ffplay: one file (scale 100, scale 1000)",
                          "n/a vlc: keeps the old picture (seek ms (median of seeks))"])

    def test_numbers(self):
        cases = [(0.0, "0.00"), (0.555, "0.56"), (12.34, "12.3"), (99.94, "99.9"), (137.4, "137"),
                 (4, "4"), (1500.0, "1500")]
        for v, want in cases:
            with self.subTest(v=v):
                self.assertEqual(report.fmt(v), want)
