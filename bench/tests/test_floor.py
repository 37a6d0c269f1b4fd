import os
import sys
import tempfile
import unittest

from zbench.floor import cpu_of_run, floor_argv

SPIN = ("import time\nend = time.process_time() + {s}\n"
        "while time.process_time() < end:\n    pass\n")


class Floor(unittest.TestCase):
    def setUp(self):
        d = tempfile.TemporaryDirectory()
        self.addCleanup(d.cleanup)
        self.log = os.path.join(d.name, "floor.log")

    def test_cpu_of_an_ended_run_counts_its_children(self):
        # The child spins 0.2 s itself and waits for a grandchild spinning 0.2 s.
        inner = SPIN.format(s=0.2)
        outer = (f"import subprocess, sys\nsubprocess.run([sys.executable, '-c', {inner!r}])\n"
                 + SPIN.format(s=0.2))
        cpu = cpu_of_run([sys.executable, "-c", outer], self.log)
        self.assertGreaterEqual(cpu, 0.38)
        self.assertLess(cpu, 2.0)

    def test_a_failed_run_gives_no_figure(self):
        with self.assertRaisesRegex(RuntimeError, "code 3"):
            cpu_of_run([sys.executable, "-c", "import sys; sys.exit(3)"], self.log)

    def test_the_picture_is_scaled_only_when_there_is_one(self):
        v = floor_argv("c.mp4", 10.0, 2, (598, 336))
        self.assertEqual(v[v.index("-threads") + 1], "2")
        self.assertEqual(v[v.index("-vf") + 1], "scale=598:336")
        self.assertLess(v.index("-threads"), v.index("-i"))   # an input option: the decoder's
        self.assertEqual(v[-3:], ["-f", "null", "-"])
        self.assertNotIn("-vf", floor_argv("t.wav", 3.0, 0))
        # The RGB floor converts in the same filter chain as the scaling.
        rgb = floor_argv("c.mp4", 10.0, 2, (598, 336), rgb=True)
        self.assertEqual(rgb[rgb.index("-vf") + 1], "scale=598:336,format=bgr0")
