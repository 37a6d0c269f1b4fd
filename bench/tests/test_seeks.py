import unittest

from zbench.layout import SLIDER_TRAVEL, SLIDER_UNITS, SLIDER_UNITS_MAX, slider_value_at
from zbench.seeks import paused_targets, playing_targets


class SeekTargets(unittest.TestCase):
    def test_paused_targets(self):
        ts = paused_targets(20)
        self.assertEqual(ts, paused_targets(20), "the same for every program")
        self.assertTrue(all(1 <= t <= 58 for t in ts), ts)
        self.assertTrue(all(abs(b - a) > 2 for a, b in zip([0.0] + ts, ts)), ts)

    def test_playing_targets_reachable_by_the_slider_and_sure_of_their_second(self):
        ts = playing_targets(20)
        self.assertEqual(ts, playing_targets(20))
        reachable = {slider_value_at(o, SLIDER_UNITS_MAX) / SLIDER_UNITS
                     for o in range(SLIDER_TRAVEL + 1)}
        for t in ts:
            with self.subTest(t=t):
                self.assertIn(t, reachable)
                self.assertTrue(3 <= t <= 52 and 0.15 <= t % 1 <= 0.85)
        self.assertTrue(all(abs(b - a) >= 6 for a, b in zip(ts, ts[1:])), ts)

    def test_slider_value(self):
        cases = [(0, 0), (SLIDER_TRAVEL, 1500), (57, 750), (-3, 0), (SLIDER_TRAVEL + 9, 1500), (1, 13)]
        for offset, value in cases:
            with self.subTest(offset=offset):
                self.assertEqual(slider_value_at(offset, 1500), value)
