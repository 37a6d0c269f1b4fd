import os
import unittest

from zbench.procstat import parse_hwm_kb, parse_pss_kb, parse_stat, proc_stat, tree, tree_pss_mb


class ProcFiles(unittest.TestCase):
    def test_stat_fields_after_an_odd_command_name(self):
        tail = "S 41 42 42 0 -1 4194304 100 0 0 0 " "17 5 3 2 20 0 4 0 1234 1000 50"
        for comm in ("zantor-player", "a b", "x) (y", "QThread)"):
            with self.subTest(comm=comm):
                self.assertEqual(parse_stat(f"4242 ({comm}) {tail}\n"),
                                 {"ppid": 41, "utime": 17, "stime": 5, "cutime": 3, "cstime": 2})

    def test_peak_rss(self):
        self.assertEqual(parse_hwm_kb("Name:\tx\nVmPeak:\t  9000 kB\nVmHWM:\t  4096 kB\n"), 4096)
        self.assertEqual(parse_hwm_kb("Name:\tkthread\n"), 0)

    def test_pss_not_its_dirty_or_anonymous_share(self):
        rollup = ("55d0-7ffc ---p 00000000 00:00 0  [rollup]\nRss:  1752 kB\n"
                  "Pss_Dirty:  116 kB\nPss:  237 kB\nPss_Anon:  116 kB\n")
        self.assertEqual(parse_pss_kb(rollup), 237)
        self.assertEqual(parse_pss_kb(""), 0)

    def test_pss_of_a_live_tree_is_read(self):
        # Our own process has a proportional share above zero and below its RSS.
        with open("/proc/self/status") as f:
            rss_kb = int(next(line for line in f if line.startswith("VmRSS:")).split()[1])
        self.assertTrue(0 < tree_pss_mb(os.getpid()) * 1024 <= rss_kb)

    def test_tree_holds_a_child(self):
        pid = os.fork()
        if pid == 0:
            os.read(os.pipe()[0], 1)    # blocks until killed
            os._exit(0)
        try:
            self.assertEqual(proc_stat(pid)["ppid"], os.getpid())
            self.assertIn(pid, tree(os.getpid()))
        finally:
            os.kill(pid, 9)
            os.waitpid(pid, 0)
