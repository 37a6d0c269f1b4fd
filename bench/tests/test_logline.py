import os
import re
import unittest

from zbench.config import LOGLINE_HEADER, ROOT
from zbench.logline import NEEDED, LogLineError, LogLines, read_header

FIXTURE = '''
namespace mci::logline {
inline constexpr char kOpening[] = "opening";
inline constexpr char kOpenFlags[] = "open flags=";
inline constexpr char kFramesDropped[] = "frames dropped:";
}
'''


def player_log(words, opens=((12.345, 12.611),), dropped=(4,)):
    """A log as the media service writes it with the benchmark's pattern
    "%{time boot} %{message}"."""
    lines = [" 11.000 device 1 play from 0"]
    for begun, ended in opens:
        lines.append(f"{begun:7.3f} {words['kOpening']} /media/list/track 00001.mp4")
        lines.append(f"{ended:7.3f} {words['kOpenFlags']}0x2202 device=1 result=0")
    for i, n in enumerate(dropped):
        lines.append(f" 20.000 device {i + 1} {words['kFramesDropped']} {n}")
    return "\n".join(lines) + "\n"


class PlayerHeader(unittest.TestCase):
    """The lines the benchmark parses, as the player declares them."""

    def test_header_declares_every_line_the_bench_reads(self):
        with open(LOGLINE_HEADER, encoding="utf-8") as f:
            text = f.read()
        try:
            words = read_header(text)
        except LogLineError as e:
            self.fail(str(e))
        self.assertEqual(sorted(words), sorted(NEEDED))

    def test_the_bench_reads_lines_written_with_the_header_words(self):
        lines = LogLines.load()
        text = player_log(lines.words, opens=[(12.345, 12.611), (30.0, 30.5)], dropped=(4, 3))
        self.assertEqual(lines.first_open(text), (12.345, 12.611),
                         f"the first open is not found in a log written with {lines.words}")
        self.assertEqual(lines.frames_dropped(text), 7,
                         f"the dropped frames are not found in a log written with {lines.words}")

    def test_the_player_writes_each_line_from_its_constant(self):
        uses = ""
        for d, _, files in os.walk(os.path.join(ROOT, "src")):
            for fn in files:
                if fn.endswith(".cpp"):
                    with open(os.path.join(d, fn), encoding="utf-8", errors="replace") as f:
                        uses += f.read()
        for name in NEEDED:
            with self.subTest(name=name):
                self.assertRegex(uses, r"logline::" + name + r"\b",
                                 f"no source of the player writes mci::logline::{name}")


class HeaderReader(unittest.TestCase):
    def test_reads_the_words(self):
        self.assertEqual(read_header(FIXTURE), {"kOpening": "opening", "kOpenFlags": "open flags=",
                                                "kFramesDropped": "frames dropped:"})

    def test_a_missing_or_empty_word_is_named(self):
        for name in NEEDED:
            for broken in (re.sub(rf".*{name}.*\n", "", FIXTURE),
                           re.sub(rf'({name}\[\] = )"[^"]*"', r'\1""', FIXTURE)):
                with self.subTest(name=name, header=broken):
                    with self.assertRaisesRegex(LogLineError, name):
                        read_header(broken)

    def test_words_outside_the_namespace_do_not_count(self):
        text = FIXTURE.replace("namespace mci::logline {", "namespace mci::other {")
        with self.assertRaisesRegex(LogLineError, "mci::logline"):
            read_header(text)


class LogReading(unittest.TestCase):
    words = read_header(FIXTURE)
    lines = LogLines(words)

    def test_first_open_needs_both_of_its_lines(self):
        full = player_log(self.words)
        cases = [(full, (12.345, 12.611)),
                 ("".join(ln + "\n" for ln in full.splitlines() if "flags" not in ln), None),
                 ("".join(ln + "\n" for ln in full.splitlines() if "opening" not in ln), None),
                 ("", None)]
        for text, want in cases:
            with self.subTest(text=text):
                self.assertEqual(self.lines.first_open(text), want)

    def test_dropped_frames_of_every_device_add_up(self):
        cases = [((4,), 4), ((0,), 0), ((2, 5), 7), ((), None)]
        for dropped, want in cases:
            with self.subTest(dropped=dropped):
                self.assertEqual(self.lines.frames_dropped(player_log(self.words, dropped=dropped)), want)

    def test_reworded_header_moves_the_reader_with_it(self):
        words = {"kOpening": "open begins", "kOpenFlags": "open ended flags=",
                 "kFramesDropped": "dropped frames:"}
        lines = LogLines(words)
        text = player_log(words, dropped=(9,))
        self.assertEqual(lines.first_open(text), (12.345, 12.611))
        self.assertEqual(lines.frames_dropped(text), 9)
        self.assertIsNone(self.lines.first_open(text), "old words must not match new lines")
