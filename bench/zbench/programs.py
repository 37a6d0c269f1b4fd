"""A launched program, and what every program can be asked to do.

Each player is one subclass (ours.Ours, peers.Mpv, peers.Vlc, peers.Ffplay);
where they differ, the scenarios ask a method here instead of a name.
"""

import os
import signal
import subprocess
import time

from .config import TMP


class NotApplicable(Exception):
    """A figure this program cannot give; the message says why."""


class Run:
    """One launched program."""

    def __init__(self, prog, argv, env, log, cwd=None, stdin=subprocess.DEVNULL):
        self.prog = prog
        self.log = open(log, "wb")
        self.t0 = time.monotonic()
        self.proc = subprocess.Popen(argv, env=env, stdout=self.log, stderr=subprocess.STDOUT,
                                     stdin=stdin, start_new_session=True, cwd=cwd)
        self.logpath = log

    def alive(self):
        return self.proc.poll() is None

    def log_text(self):
        with open(self.logpath, "rb") as f:
            return f.read().decode("utf-8", "replace")

    def stop(self):
        if self.proc.poll() is None:
            try:
                os.killpg(self.proc.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
            try:
                self.proc.wait(3)
            except subprocess.TimeoutExpired:
                try:
                    os.killpg(self.proc.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
                self.proc.wait()
        self.log.close()


class Program:
    name = "?"
    fills_rect = False      # stretches the picture over its window instead of fitting it
    pause_reason = None     # why it cannot be paused from outside, if it cannot
    seek_reason = None      # why it cannot seek while paused, if it cannot
    # Why it cannot seek while playing, if it cannot.
    seek_playing_reason = None

    def __init__(self, b):
        self.b = b

    def argv(self, files, extra=()):
        raise NotImplementedError

    def env(self):
        e = {"PATH": "/usr/local/bin:/usr/bin:/bin", "DISPLAY": self.b.xvfb.display,
             "XAUTHORITY": self.b.xvfb.auth, "HOME": "/root", "LANG": "C.UTF-8",
             "XDG_RUNTIME_DIR": os.path.join(TMP, "run-root")}
        os.makedirs(e["XDG_RUNTIME_DIR"], mode=0o700, exist_ok=True)
        return e

    # ------------------------------------------------------------ windows
    def video_rect(self, x):
        """Root rectangle of the video window, or None while it is not shown."""
        big = [w for w in x.toplevels() if w[4] >= 100 and w[5] >= 100]
        if not big:
            return None
        w = max(big, key=lambda t: t[4] * t[5])
        return w[2:6]

    def windows_up(self, x):
        return self.video_rect(x) is not None

    def place(self, run):
        """Called once the first frame is seen: give the video window our size.
        True when the window was moved."""
        return False

    # ------------------------------------------------- how it is launched
    def startup_extra(self):
        """Arguments that make it show its window without a file."""
        raise NotApplicable("shows no window without a file")

    def idle_end_extra(self):
        """Arguments that keep it open at the end of the file."""
        return ()

    def seek_playing_files(self, clip):
        """The files it is launched with to seek while playing."""
        return [clip]

    def seek_launch(self, bench, files, env=None):
        """Launched for the paused seeks; env adds to its environment."""
        return bench.launch(self, files, tag="seek", env=env)

    def gpu_output(self):
        """(extra arguments, extra environment) that make it draw through the
        engine's OpenGL output (vo=gpu), allowed on a software renderer."""
        raise NotApplicable("draws through no OpenGL output of the engine")

    def stall_probe(self, display):
        """(pinger, extra environment) to time its UI stalls while a long list
        is read, or None with ui_stall_reason."""
        return None

    ui_stall_reason = "reads the list before it has a window"

    # ----------------------------------------- controls; False: cannot act
    def attach(self, run):
        pass

    def pause(self, run):
        return False

    def pause_for_seek(self, run):
        """Pauses before the paused seeks (seek_launch may have opened it paused)."""
        self.pause(run)

    def seek(self, run, seconds, duration):
        return False

    def seek_playing(self, run, seconds, shown):
        """Sends an absolute seek while playing: (the clock just before the
        command went out, the second whose code the first frame at the target
        shows, the second shown() read just before that clock), or None when
        it could not send it."""
        return None

    # ------------------------------------------------------------ figures
    def dropped(self, run):
        """Frames dropped so far, asked while it runs; None: not observable."""
        return None

    def dropped_after_stop(self, run):
        """Frames dropped, read after it ended; None: not this way."""
        return None
