"""The player's log lines that the benchmark reads.

Their words are declared once, in the player's own header (namespace
mci::logline in src/platform/mci/mcilog.h), and read from there, so a
reworded line changes the player and this reader together.  The lines look
as the media service writes them, with the benchmark's message pattern
"%{time boot} %{message}" in front:

     12.345 opening /path/of/the/file
     12.611 open flags=0x2202 ...
     13.002 device 1 frames dropped: 4
"""

import re

from .config import LOGLINE_HEADER

# The constants the benchmark reads, and what it reads each for.
NEEDED = {
    "kOpening": "the start of the first open (UI stall figures)",
    "kOpenFlags": "the end of the first open (UI stall figures)",
    "kFramesDropped": "our frames dropped (playback figures)",
}

_CONST = re.compile(r'inline\s+constexpr\s+char\s+(k\w+)\s*\[\]\s*=\s*"((?:[^"\\]|\\.)*)"\s*;')
_NAMESPACE = re.compile(r"namespace\s+mci::logline\s*\{(.*?)\}", re.S)


class LogLineError(RuntimeError):
    pass


def read_header(text, where=LOGLINE_HEADER):
    """The NEEDED strings declared in the header text: {name: string}."""
    block = _NAMESPACE.search(text)
    if not block:
        raise LogLineError(f"{where} declares no namespace mci::logline")
    found = {name: value.encode().decode("unicode_escape")
             for name, value in _CONST.findall(block.group(1))}
    missing = [n for n in NEEDED if not found.get(n)]
    if missing:
        raise LogLineError(f"{where} no longer declares mci::logline::" + ", ".join(missing)
                           + "; the benchmark reads " + "; ".join(NEEDED[n] for n in missing))
    return {n: found[n] for n in NEEDED}


class LogLines:
    """Readers of a player log, built from the header's words."""

    def __init__(self, words):
        stamp = r"^\s*([\d.]+) "
        self.words = words
        self._opening = re.compile(stamp + re.escape(words["kOpening"]) + " ", re.M)
        self._open_flags = re.compile(stamp + re.escape(words["kOpenFlags"]), re.M)
        self._dropped = re.compile(re.escape(words["kFramesDropped"]) + r" (\d+)")

    @classmethod
    def load(cls, path=LOGLINE_HEADER):
        with open(path, encoding="utf-8") as f:
            return cls(read_header(f.read(), path))

    def first_open(self, text):
        """(begun, ended) of the first open on the log's clock, or None when
        either line is missing."""
        begin, end = self._opening.search(text), self._open_flags.search(text)
        if not begin or not end:
            return None
        return float(begin.group(1)), float(end.group(1))

    def frames_dropped(self, text):
        """The frames every closed device dropped, added up; None when no
        device said."""
        counts = [int(m.group(1)) for m in self._dropped.finditer(text)]
        return sum(counts) if counts else None
