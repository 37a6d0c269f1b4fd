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
                         "playback: CPU s 0.60 0.50 0.70 n/a 1.20 0.86 "
                         "<= 1.05 x mpv, < vlc, <= 1.1 x floor MISSED".split())
        self.assertTrue(row(lines, F.START_UP).rstrip().endswith("1.17          -  <= 1.0 x mpv MISSED"))
        self.assertEqual(row(lines, F.PLAYBACK.xvfb).split()[-6:], ["n/a"] * 4 + ["-"] * 2)
        med[(F.START_UP, "ours")] = 500.0
        self.assertTrue(report.table_lines([F.START_UP], NAMES, med)[2].rstrip().endswith("met"))

    def test_floor_column_and_its_share_of_the_target(self):
        # Ours level with mpv and below VLC: the floor alone decides.
        names = NAMES + [report.FLOOR]
        for floor, verdict in ((1.0, "met"), (0.8, "MISSED")):
            with self.subTest(floor=floor):
                med = {(F.VIDEO_CD.cpu, "ours"): 1.05, (F.VIDEO_CD.cpu, "mpv"): 1.05,
                       (F.VIDEO_CD.cpu, "vlc"): 1.5, (F.VIDEO_CD.cpu, report.FLOOR): floor}
                lines = report.table_lines([F.VIDEO_CD.cpu, F.VIDEO_CD.pss], names, med)
                self.assertEqual(lines[0].split()[-4:], ["ours/mpv", "ours/vlc", "ours/floor", "target"])
                cells = row(lines, F.VIDEO_CD.cpu).split()
                self.assertEqual(cells[4:11], ["1.05", "1.05", "1.50", "n/a", report.fmt(floor), "1.00", "0.70"])
                self.assertEqual(cells[11], f"{1.05 / floor:.2f}")
                self.assertEqual(cells[-1], verdict)
                # A row without a floor value: a dash, and no verdict from it.
                self.assertEqual(row(lines, F.VIDEO_CD.pss).split()[-4:], ["n/a", "-", "-", "-"])

    def test_the_rgb_floor_is_shown_beside_the_floor_and_decides_nothing(self):
        names = NAMES + list(report.FLOORS)
        med = {(F.VIDEO_CD.cpu, "ours"): 1.0, (F.VIDEO_CD.cpu, "mpv"): 1.0,
               (F.VIDEO_CD.cpu, "vlc"): 1.5, (F.VIDEO_CD.cpu, report.FLOOR): 1.0,
               (F.VIDEO_CD.cpu, report.RGB_FLOOR): 0.4}
        lines = report.table_lines([F.VIDEO_CD.cpu], names, med)
        self.assertEqual(lines[0].split()[-3:], ["ours/floor", "ours/floor+rgb", "target"])
        # Every cell lines up under its heading.
        head, cells = lines[0], row(lines, F.VIDEO_CD.cpu)
        self.assertEqual(head.index("ours/floor+rgb") + len("ours/floor+rgb"),
                         cells.index(" 2.50") + len(" 2.50"))
        self.assertEqual(cells.split()[-1], "met")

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
        cases = [(0.0, None, "0.00"), (0.555, None, "0.56"), (12.34, None, "12.3"),
                 (99.94, None, "99.9"), (137.4, None, "137"), (4, None, "4"), (1500.0, None, "1500"),
                 (0.99345, 4, "0.9935"), (1.0, 4, "1.0000")]
        for v, digits, want in cases:
            with self.subTest(v=v, digits=digits):
                self.assertEqual(report.fmt(v, digits), want)

    def test_a_figure_with_more_digits_keeps_them_in_its_ratio(self):
        ssim = F.PICTURE_HD[0]
        med = {(ssim, "ours"): 0.9871, (ssim, "mpv"): 0.9934}
        self.assertEqual(row(report.table_lines([ssim], ["ours", "mpv"], med), ssim).split()[-6:],
                         ["0.9871", "0.9934", "0.9937", ">=", "0.993", "MISSED"])
