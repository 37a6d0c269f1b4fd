"""The long run's verdicts: each clip opened, shown and heard; nothing leaked.

Pure functions over what the run collected, so they are tested without a
player: the log's opens, the colours grabbed from the display window, the
tones of the recorded sound and the process figures taken every 100 clips.
"""

import re
from dataclasses import dataclass, field

from .clips import nearest_colour, nearest_tone


@dataclass
class Play:
    begun: float            # the log's "opening" stamp
    path: str
    clip: int = None        # index of the clip file, None when not one of ours
    result: int = None      # the open's MCI result, None while not ended
    seen: bool = False
    heard: bool = False


@dataclass
class Sample:
    clips: int              # opens so far when taken
    rss_kib: int
    fds: int
    threads: int


@dataclass
class Verdict:
    lines: list = field(default_factory=list)
    failed: bool = False

    def check(self, ok, text):
        self.lines.append(("ok    " if ok else "FAIL  ") + text)
        self.failed |= not ok


class OpenLog:
    """The opens in a player log written with "%{time boot} %{message}",
    read as the log grows; clip_of maps a path to its clip index."""

    def __init__(self, words, clip_of):
        stamp = r"\s*([\d.]+) "
        self._opening = re.compile(stamp + re.escape(words["kOpening"]) + r" (.*)$")
        self._ended = re.compile(stamp + re.escape(words["kOpenFlags"])
                                 + r".* element=(.*) -> id=\S* result=(\d+)\s*$")
        self.clip_of = clip_of
        self.plays = []
        self._rest = ""

    def feed(self, text):
        """Takes the log's next text; returns the plays so far."""
        lines = (self._rest + text).split("\n")
        self._rest = lines.pop()
        for line in lines:
            m = self._opening.match(line)
            if m:
                path = m.group(2).strip()
                self.plays.append(Play(float(m.group(1)), path, self.clip_of.get(path)))
                continue
            m = self._ended.match(line)
            if m and self.plays and self.plays[-1].result is None:
                self.plays[-1].result = int(m.group(3))
        return self.plays


def mark(plays, colours, segments, count, until):
    """Sets seen and heard on each play: some grab between its open and the
    next open (the last: until) shows its clip's colour, and some recorded
    device's sound that began in that time holds its clip's tone.
    colours: [(time, (r, g, b))]; segments: wavstream.Segment list."""
    colours = sorted(colours)
    segments = sorted(segments, key=lambda s: s.start)
    ci = si = 0
    for i, p in enumerate(plays):
        end = plays[i + 1].begun if i + 1 < len(plays) else until
        while ci < len(colours) and colours[ci][0] < p.begun:
            ci += 1
        while si < len(segments) and segments[si].start < p.begun:
            si += 1
        j = ci
        while j < len(colours) and colours[j][0] < end:
            p.seen |= p.clip is not None and nearest_colour(colours[j][1], count) == p.clip
            j += 1
        j = si
        while j < len(segments) and segments[j].start < end:
            p.heard |= p.clip is not None and nearest_tone(segments[j].tone, count) == p.clip
            j += 1


def _first(items, limit=8):
    shown = ", ".join(str(x) for x in items[:limit])
    return shown + (f" ... ({len(items)} in all)" if len(items) > limit else "")


def judge(plays, samples, count, wanted, tolerance_kib):
    """The verdict of a run that was to play `wanted` clips of `count`
    distinct ones in a loop.  samples: the Sample after every 100 opens and
    at the end."""
    v = Verdict()
    played = plays[:wanted]
    v.check(len(played) == wanted, f"{len(played)} of {wanted} clips opened")
    failed = [i + 1 for i, p in enumerate(played) if p.result != 0]
    v.check(not failed, "every open succeeded" if not failed
            else "opens that failed (clip number): " + _first(failed))
    first = played[0].clip if played and played[0].clip is not None else 0
    order = [i + 1 for i, p in enumerate(played) if p.clip != (first + i) % count]
    v.check(not order, f"the play list advanced in order and wrapped ({count} files)" if not order
            else "out of order at clip number " + _first(order))
    unseen = [i + 1 for i, p in enumerate(played) if not p.seen]
    v.check(not unseen, "every clip seen" if not unseen else "not seen: clip number " + _first(unseen))
    unheard = [i + 1 for i, p in enumerate(played) if not p.heard]
    v.check(not unheard, "every clip heard" if not unheard
            else "not heard: clip number " + _first(unheard))
    base = next((s for s in samples if s.clips >= 100), None)
    last = samples[-1] if samples else None
    if base is None or last is base:
        v.check(False, "no figures after 100 clips and at the end to compare")
        return v
    grown = last.rss_kib - base.rss_kib
    v.check(grown <= tolerance_kib,
            f"memory from clip {base.clips} to {last.clips}: {grown:+d} KiB "
            f"(tolerance {tolerance_kib} KiB)")
    v.check(last.fds <= base.fds, f"descriptors {base.fds} -> {last.fds}")
    v.check(last.threads <= base.threads, f"threads {base.threads} -> {last.threads}")
    return v


def growth_per_100(samples):
    """Least-squares slope of RSS over the samples from 100 clips on, in KiB
    per 100 clips; None with fewer than two."""
    pts = [(s.clips, s.rss_kib) for s in samples if s.clips >= 100]
    if len(pts) < 2:
        return None
    mx = sum(x for x, _ in pts) / len(pts)
    my = sum(y for _, y in pts) / len(pts)
    den = sum((x - mx) ** 2 for x, _ in pts)
    return 100 * sum((x - mx) * (y - my) for x, y in pts) / den if den else None


def table(samples):
    rows = [f"{'clips':>6} {'RSS MiB':>9} {'fds':>5} {'threads':>8}"]
    for s in samples:
        rows.append(f"{s.clips:>6} {s.rss_kib / 1024:>9.1f} {s.fds:>5} {s.threads:>8}")
    return rows
