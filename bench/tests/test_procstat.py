import os
import unittest

from zbench.procstat import parse_hwm_kb, parse_stat, proc_stat, tree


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
