"""The long run: the real player plays a looping list of short clips, watched
from outside (log, screen, sound, /proc) until it has played the number of
clips asked for."""

import codecs
import os
import pwd
import re
import shutil
import signal
import subprocess
import threading
import time

from .clips import make_clips
from .config import BUILD, LOGS, MEDIA, TMP
from .host import Xvfb, build
from .layout import OURS_DISPLAY
from .logline import LogLines
from .longcheck import OpenLog, Sample, growth_per_100, judge, mark, table
from .wavstream import FifoListener

EVERY = 100                 # clips between two process figures
EARLY = (1, 10, 50)         # and figures before the first hundred, to show the ramp
SETTLE = 0.25               # s after an open ends before the figures are read
STALL = 20.0                # s without a new open: the run has stopped


def clock():
    # The clock of the player's "%{time boot}" stamps.
    return time.monotonic()


def process_figures(pid, clips):
    with open(f"/proc/{pid}/status") as f:
        rss = int(re.search(r"^VmRSS:\s+(\d+) kB", f.read(), re.M).group(1))
    return Sample(clips, rss, len(os.listdir(f"/proc/{pid}/fd")),
                  len(os.listdir(f"/proc/{pid}/task")))


class ColourWatch:
    """Grabs the middle of the display window every interval seconds, on an X
    connection of its own: [(time, (r, g, b))]."""

    def __init__(self, display, interval=0.04):
        from .xclient import X
        self.x, self.interval = X(display), interval
        self.samples = []
        self._stop = False
        self._thread = threading.Thread(target=self._run, daemon=True)
        self._thread.start()

    def _window(self):
        for w in self.x.toplevels():
            if w[1] == OURS_DISPLAY or w[1].startswith(OURS_DISPLAY + " "):
                return w[2:6]
        return None

    def _run(self):
        rect, polls = None, 0
        while not self._stop:
            polls += 1
            if rect is None or polls % 50 == 0:
                rect = self._window()
            if rect:
                x, y, w, h = rect
                data = self.x.grab(x + w // 2 - 4, y + h // 2 - 4, 8, 8)
                if data:
                    n = len(data) // 4
                    b = sum(data[0::4]) // n
                    g = sum(data[1::4]) // n
                    r = sum(data[2::4]) // n
                    self.samples.append((clock(), (r, g, b)))
            time.sleep(self.interval)

    def stop(self):
        self._stop = True
        self._thread.join()
        return self.samples


class LongRun:
    def __init__(self, args):
        self.a = args
        self.words = LogLines.load().words

    def player(self):
        if self.a.build_dir:
            binary = os.path.join(os.path.abspath(self.a.build_dir), "zantor-player")
        else:
            build()
            binary = os.path.join(BUILD, "zantor-player")
        if not os.access(binary, os.X_OK):
            raise SystemExit(f"no player at {binary}")
        return binary

    def main(self):
        for tool in ("ffmpeg", "Xvfb", "xauth"):
            if not shutil.which(tool):
                raise SystemExit(f"{tool} is needed (scripts/install-deps.sh --bench installs it)")
        binary = self.player()
        paths = make_clips(os.path.join(MEDIA, "longrun"), self.a.distinct)
        clip_of = {p: k for k, p in enumerate(paths)}
        os.makedirs(LOGS, exist_ok=True)
        xvfb = Xvfb(pwd.getpwuid(os.getuid()))
        try:
            return self.run(binary, paths, clip_of, xvfb)
        finally:
            xvfb.stop()

    def env(self, xvfb, wav):
        run = os.path.join(TMP, "run")
        os.makedirs(run, mode=0o700, exist_ok=True)
        return {"PATH": "/usr/local/bin:/usr/bin:/bin", "DISPLAY": xvfb.display,
                "XAUTHORITY": xvfb.auth, "HOME": os.environ.get("HOME", "/root"),
                "LANG": "C.UTF-8", "XDG_RUNTIME_DIR": run, "QT_QPA_PLATFORM": "xcb",
                "ZANTOR_VO": "x11", "ZANTOR_AO_FILE": wav,
                "QT_LOGGING_RULES": "zantor.mci=true",
                "QT_MESSAGE_PATTERN": "%{time boot} %{message}",
                # No optical drive: the run is about files.
                "ZANTOR_CDROM": os.path.join(TMP, "no-disc.cue"),
                **dict(e.split("=", 1) for e in self.a.env)}

    def run(self, binary, paths, clip_of, xvfb):
        wanted = self.a.clips
        logpath = os.path.join(LOGS, "longrun.log")
        sound = FifoListener(os.path.join(TMP, "sound.wav"), clock)
        colours = ColourWatch(xvfb.display)
        samples, plays, stalled = [], [], None
        opens = OpenLog(self.words, clip_of)
        decode = codecs.getincrementaldecoder("utf-8")("replace")
        log = open(logpath, "wb")
        reader = open(logpath, "rb")
        proc = subprocess.Popen([binary, *paths], env=self.env(xvfb, sound.path), stdout=log,
                                stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL,
                                start_new_session=True)
        print(f"playing {wanted} clips ({len(paths)} files in a loop); log: {logpath}", flush=True)
        try:
            last_change, taken = clock(), set()
            while True:
                time.sleep(0.05)
                if proc.poll() is not None:
                    stalled = f"the player exited with code {proc.returncode}"
                    break
                before = len(plays)
                plays = opens.feed(decode.decode(reader.read()))
                if len(plays) != before:
                    last_change = clock()
                ended = [p for p in plays if p.result is not None]
                n = len(ended)
                # Figures at the same moment of each hundredth clip: shortly
                # after its open ended, while it plays.
                mark_at = n if n in EARLY or n % EVERY == 0 or n == wanted else None
                if mark_at and mark_at <= wanted and mark_at not in taken:
                    time.sleep(SETTLE)
                    samples.append(process_figures(proc.pid, mark_at))
                    taken.add(mark_at)
                    s = samples[-1]
                    print(f"  {s.clips:5d} clips  RSS {s.rss_kib / 1024:7.1f} MiB  fds {s.fds:3d}"
                          f"  threads {s.threads:3d}", flush=True)
                if len(plays) > wanted:
                    break       # the last clip has played to its end
                if clock() - last_change > STALL:
                    stalled = f"no new clip opened for {STALL:.0f} s after clip {len(plays)}"
                    break
        finally:
            until = clock()
            if proc.poll() is None:
                os.killpg(proc.pid, signal.SIGTERM)
                try:
                    proc.wait(10)
                except subprocess.TimeoutExpired:
                    os.killpg(proc.pid, signal.SIGKILL)
                    proc.wait()
            log.close()
            plays = opens.feed(decode.decode(reader.read(), final=True) + "\n")
            reader.close()
            grabs = colours.stop()
            segments = sound.stop()
        mark(plays, grabs, segments, len(paths), until)
        return self.report(plays, samples, segments, grabs, wanted, len(paths), stalled)

    def report(self, plays, samples, segments, grabs, wanted, count, stalled):
        print()
        for row in table(samples):
            print(row)
        slope = growth_per_100(samples)
        v = judge(plays, samples, count, wanted, int(self.a.tolerance_mib * 1024))
        if stalled:
            v.check(False, stalled)
        base = next((s for s in samples if s.clips >= EVERY), None)
        print()
        print(f"clips played        {min(len(plays), wanted)}")
        if base and samples[-1] is not base:
            last = samples[-1]
            print(f"RSS at {base.clips:<5d}        {base.rss_kib / 1024:.1f} MiB")
            print(f"RSS at {last.clips:<5d}        {last.rss_kib / 1024:.1f} MiB "
                  f"({(last.rss_kib - base.rss_kib) / 1024:+.1f} MiB)")
            if slope is not None:
                print(f"RSS growth          {slope:+.0f} KiB per 100 clips (least squares)")
            print(f"descriptors         {base.fds} -> {last.fds}")
            print(f"threads             {base.threads} -> {last.threads}")
        print(f"screen grabs        {len(grabs)};  sound parts {len(segments)}")
        print()
        for line in v.lines:
            print(line)
        print("verdict: " + ("FAIL" if v.failed else "PASS"))
        return 1 if v.failed else 0
