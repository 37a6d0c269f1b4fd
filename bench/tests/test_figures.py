import types
import unittest.mock
import unittest

from zbench import figures as F
from zbench.config import SCALE_SIZES
from zbench.figures import Absolute, AtLeast, Relative
from zbench.scenarios import Bench


def every_figure(sizes=SCALE_SIZES):
    return [f for _, figs in F.table(sizes) for f in figs] + list(F.scale_growth(*sizes[-2:]))


def bench(sizes=SCALE_SIZES):
    # A Bench without its start-up (no header, no X): enough for its tables.
    b = Bench.__new__(Bench)
    b.args = types.SimpleNamespace(scale=list(sizes))
    b.results, b.na = {}, {}
    b.known = {f for _, figs in F.table(sizes) for f in figs}
    return b


class Table(unittest.TestCase):
    def test_names_are_unique_and_carry_their_unit(self):
        names = [f.name for f in every_figure()]
        self.assertEqual(len(names), len(set(names)), names)
        for f in every_figure():
            with self.subTest(figure=f.name):
                self.assertTrue(f.unit == "" or f" {f.unit}" in f.name)

    def test_every_scenario_has_a_runner_and_every_runner_a_scenario(self):
        self.assertEqual([s for s, _ in F.table(SCALE_SIZES)], list(bench().runners()))

    def test_targets_of_ours(self):
        # The targets the report shows; a figure missing here lost its target.
        want = {"playback: CPU s": "<= 1.05 x mpv, < vlc, <= 1.1 x floor",
                "video CD: CPU s": "<= 1.05 x mpv, < vlc, <= 1.1 x floor",
                "playback: peak RSS MB": "<= mpv + 15 MB, < vlc",
                "video CD: peak RSS MB": "<= mpv + 15 MB, < vlc",
                "playback: frames dropped": "<= mpv",
                "video CD: frames dropped": "<= mpv",
                "video CD image: CPU s": "<= 1.05 x mpv, <= 1.1 x floor",
                "video CD image: peak RSS MB": "<= mpv + 15 MB",
                "video CD image: frames dropped": "<= mpv",
                "audio CD image: CPU s": "<= 1.05 x mpv",
                "picture HD: SSIM (vs lanczos)": ">= 0.993",
                "picture video CD: SSIM (vs lanczos)": ">= 0.928",
                "audio CD image: peak RSS MB": "<= mpv + 15 MB",
                "playback, GPU output on llvmpipe: CPU s": "<= 1.05 x mpv",
                "playback, GPU output on llvmpipe: peak RSS MB": "<= mpv + 15 MB",
                "playback, GPU output on llvmpipe: frames dropped": "<= mpv",
                "first frame ms": "<= 1.1 x mpv, < vlc",
                "start-up ms": "<= 1.0 x mpv",
                "idle paused: CPU ms/s": "<= 1.0 x mpv and <= 5 ms/s",
                "sound file: CPU s": "<= 1.05 x mpv",
                "lyrics: added CPU s per 10 s": "<= 0.1 s",
                "idle paused, lyrics shown: CPU ms/s": "<= 1.0 x mpv and <= 5 ms/s",
                "seek ms (median of seeks)": "<= 1.1 x mpv",
                "seek while playing ms (median)":
                    "<= 1.1 x mpv (the seek target, taken while playing)",
                "scale 100: UI stall appending ms": "<= 100",
                "scale 1000: UI stall appending ms": "<= 100",
                "scale 10000: UI stall appending ms": "<= 100",
                "scale growth 1000->10000 (time x)": "<= 12",
                "scale RSS KiB per entry 1000->10000": "<= 2 KiB",
                "audio CD track boundary: silence ms": "<= 4 ms",
                "list song boundary: silence ms": "<= 4 ms",
                "video list: hold between items ms": "<= mpv + 10 ms",
                "list: second file / first file": "<= 0.7"}
        got = {f.name: f.target.text() for f in every_figure() if f.target}
        self.assertEqual(got, want)

    def test_only_selects_scenarios(self):
        table = F.table(SCALE_SIZES)
        cases = [(None, [s for s, _ in table]),
                 ("seek", ["seek", "seek-playing"]),
                 ("seek-playing", ["seek-playing"]),
                 ("scale,startup", ["startup", "scale100", "scale1000", "scale10000"]),
                 ("playback,idle", ["playback", "idle"]),
                 ("nothing", [])]
        for only, want in cases:
            with self.subTest(only=only):
                self.assertEqual([s for s, _ in F.select(table, only)], want)

    def test_a_figure_outside_the_table_is_refused(self):
        b = bench()
        b.record(F.SEEK, "ours", 1.0)
        with self.assertRaises(KeyError):
            b.record(F.Figure("seek", "s"), "ours", 1.0)
        with self.assertRaises(KeyError):
            b.record("seek ms (median of seeks)", "ours", 1.0)


class Targets(unittest.TestCase):
    def test_verdicts(self):
        cpu, rss = Relative(1.05, below_vlc=True), Relative(plus=20, unit="MB", below_vlc=True)
        idle = Relative(1.5, unit="ms/s", cap=5)
        cases = [  # target, ours, mpv, vlc, verdict
            (cpu, 1.05, 1.0, None, True), (cpu, 1.06, 1.0, None, False),
            (cpu, 0.9, 1.0, 0.9, False), (cpu, 0.9, 1.0, 0.95, True),
            (rss, 120, 100, None, True), (rss, 120.5, 100, None, False),
            (rss, 110, 100, 105, False),
            (Relative(), 0, 0, None, True), (Relative(), 1, 0, None, False),
            (idle, 4.5, 3.0, None, True), (idle, 4.6, 3.0, None, False),
            (idle, 5.5, 4.0, None, False),
            (cpu, None, 1.0, 2.0, None), (cpu, 1.0, None, 2.0, None),
            (Absolute(100), 100, None, None, True), (Absolute(100), 101, 50, None, False),
            (Absolute(2, "KiB"), None, 1, None, None),
            (AtLeast(0.99), 0.99, 1.0, None, True), (AtLeast(0.99), 0.9899, None, None, False),
            (AtLeast(0.99), None, 1.0, None, None)]
        for target, ours, mpv, vlc, want in cases:
            with self.subTest(target=target.text(), ours=ours, mpv=mpv, vlc=vlc):
                self.assertIs(target.met(ours, mpv, vlc), want)

    def test_verdicts_against_the_floor(self):
        cpu = Relative(1.05, below_vlc=True, floor=1.1)
        cases = [  # ours, mpv, vlc, floor, verdict
            (1.1, 1.1, 1.2, 1.0, True), (1.11, 1.1, 1.2, 1.0, False),
            (1.11, 1.1, 1.2, None, True),     # no floor measured: mpv and VLC decide
            (1.11, 1.1, 1.2, 0.0, True),      # nor one lost in the noise
            (1.0, 0.9, 1.2, 2.0, False),      # far above the floor, still above mpv
            (None, 1.0, 1.2, 1.0, None)]
        for ours, mpv, vlc, floor, want in cases:
            with self.subTest(ours=ours, floor=floor):
                self.assertIs(cpu.met(ours, mpv, vlc, floor), want)


class StillFrame(unittest.TestCase):
    """The quality figure's grab: the frame asked for, not the one before it
    nor one half drawn."""

    def grabs(self, frames, before=None, timeout=5.0):
        b = bench()
        seq = iter(frames)
        b.xvfb = types.SimpleNamespace(x=types.SimpleNamespace(grab=lambda *rect: next(seq)))
        run = types.SimpleNamespace(alive=lambda: True)
        with unittest.mock.patch("zbench.scenarios.time.sleep"):
            return b._still(run, (0, 0, 1, 1), before, timeout)

    def test_waits_for_a_new_picture_that_stays(self):
        cases = [("seek shown at once", [b"new", b"new"], b"old", b"new"),
                 ("old picture first", [b"old", b"old", b"half", b"new", b"new"], b"old", b"new"),
                 ("no picture to leave", [b"a", b"b", b"b"], None, b"b")]
        for name, frames, before, want in cases:
            with self.subTest(name):
                self.assertEqual(self.grabs(frames, before), want)

    def test_a_picture_that_never_settles_gives_no_figure(self):
        from itertools import cycle
        from zbench.programs import NotApplicable
        with self.assertRaises(NotApplicable):
            self.grabs(cycle([b"old"]), b"old", timeout=0.05)
