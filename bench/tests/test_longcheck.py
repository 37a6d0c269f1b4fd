import unittest

from zbench.clips import colour, tone
from zbench.longcheck import OpenLog, Play, Sample, growth_per_100, judge, mark
from zbench.wavstream import Segment

WORDS = {"kOpening": "opening", "kOpenFlags": "open flags=", "kFramesDropped": "frames dropped:"}
COUNT = 3
PATHS = [f"/m/clip{k:02d}.mp4" for k in range(COUNT)]


def log(results):
    """A player log with one open per result, a second apart, clips in order."""
    lines = []
    for i, r in enumerate(results):
        p = PATHS[i % COUNT]
        lines += [f"{10 + i:7.3f} opening {p}",
                  f"{10 + i:7.3f} device {i + 1} status item=4 return=0",
                  f"{10.2 + i:7.3f} open flags=0x2202 type=  element={p} -> id={i + 1} result={r}"]
    return "\n".join(lines) + "\n"


def plays(n, seen=True, heard=True):
    return [Play(10 + i, PATHS[i % COUNT], i % COUNT, 0, seen, heard) for i in range(n)]


def figures(*rows):
    return [Sample(*r) for r in rows]


FLAT = figures((1, 90000, 40, 12), (100, 100000, 40, 12), (200, 100500, 40, 12))


class Log(unittest.TestCase):
    def test_opens_in_order_with_results_across_pieces(self):
        text = log([0, 0, 263, 0])
        o = OpenLog(WORDS, {p: k for k, p in enumerate(PATHS)})
        for i in range(0, len(text), 17):      # read while the log grows
            o.feed(text[i:i + 17])
        self.assertEqual([(p.begun, p.clip, p.result) for p in o.plays],
                         [(10.0, 0, 0), (11.0, 1, 0), (12.0, 2, 263), (13.0, 0, 0)])

    def test_an_open_not_yet_ended_has_no_result_and_a_stranger_no_clip(self):
        o = OpenLog(WORDS, {})
        o.feed("5.000 opening /elsewhere.mp4\n")
        self.assertEqual((o.plays[0].clip, o.plays[0].result), (None, None))


class Marking(unittest.TestCase):
    def test_seen_and_heard_only_within_the_clips_own_time(self):
        ps = plays(3, seen=False, heard=False)
        grabs = [(10.1, (0, 0, 0)), (10.3, colour(0)),      # black first, then clip 0
                 (11.5, colour(0)),                         # clip 0 lingers into clip 1's time
                 (12.4, (1, 2, 3)), (12.6, colour(2))]
        sound = [Segment(10.2, tone=tone(0) + 4), Segment(11.3, tone=tone(2)),
                 Segment(12.1, tone=None), Segment(12.2, tone=tone(2))]
        mark(ps, grabs, sound, COUNT, until=13)
        self.assertEqual([(p.seen, p.heard) for p in ps], [(True, True), (False, False), (True, True)])


class Judging(unittest.TestCase):
    def verdict(self, ps=None, samples=FLAT, wanted=200, tolerance=8192):
        return judge(plays(200) if ps is None else ps, samples, COUNT, wanted, tolerance)

    def test_a_clean_run_passes(self):
        v = self.verdict()
        self.assertFalse(v.failed, v.lines)

    def test_each_fault_fails_the_run(self):
        late = plays(200)
        late[150].seen = False
        mute = plays(200)
        mute[0].heard = False
        refused = plays(200)
        refused[7].result = 263
        skipped = plays(201)
        del skipped[50]
        cases = {
            "too few": dict(ps=plays(150)),
            "not seen": dict(ps=late),
            "not heard": dict(ps=mute),
            "open failed": dict(ps=refused),
            "out of order": dict(ps=skipped[:200]),
            "memory": dict(samples=figures((100, 100000, 40, 12), (200, 109000, 40, 12))),
            "descriptor": dict(samples=figures((100, 100000, 40, 12), (200, 100000, 41, 12))),
            "thread": dict(samples=figures((100, 100000, 40, 12), (200, 100000, 40, 13))),
            "no figures": dict(samples=figures((1, 90000, 40, 12))),
        }
        for name, kw in cases.items():
            with self.subTest(name):
                v = self.verdict(**kw)
                self.assertTrue(v.failed)
                self.assertEqual(sum(line.startswith("FAIL") for line in v.lines), 1, v.lines)

    def test_growth_is_the_slope_from_clip_100(self):
        rows = figures((1, 0, 0, 0), (100, 1000, 0, 0), (200, 1300, 0, 0), (300, 1600, 0, 0))
        self.assertAlmostEqual(growth_per_100(rows), 300)
        self.assertIsNone(growth_per_100(rows[:2]))


if __name__ == "__main__":
    unittest.main()
