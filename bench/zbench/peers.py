"""The players ours is measured beside: mpv, VLC and ffplay."""

import json
import os
import re
import socket
import subprocess
import time

from .config import BENCH_USER, TMP, WIN_H, WIN_W, WIN_X, WIN_Y
from .programs import NotApplicable, Program


def connect_unix(path, tries):
    """A connection to a program's control socket, tried every 10 ms while
    the program starts; None if it never answers."""
    for _ in range(tries):
        try:
            s = socket.socket(socket.AF_UNIX)
            s.connect(path)
            return s
        except OSError:
            s.close()
            time.sleep(0.01)
    return None


class Mpv(Program):
    name = "mpv"

    def argv(self, files, extra=()):
        self.sock = os.path.join(TMP, "mpv.sock")
        if os.path.exists(self.sock):
            os.unlink(self.sock)
        return ["mpv", "--no-config", "--vo=x11", "--ao=null", "--hwdec=auto-safe",
                "--keep-open=yes", "--hr-seek=yes", "--hr-seek-demuxer-offset=1",
                f"--geometry={WIN_W}x{WIN_H}+{WIN_X}+{WIN_Y}",
                f"--input-ipc-server={self.sock}", *extra, "--", *files]

    def startup_extra(self):
        return ("--idle", "--force-window")

    def gpu_output(self):
        # After --vo=x11 on the command line, so these win; OpenGL as ours.
        return ("--vo=gpu", "--gpu-api=opengl", "--gpu-sw=yes"), {}

    def attach(self, run):
        run.ipc = connect_unix(self.sock, tries=400)
        run.ipc_buf = b""
        run.req = 0

    def cmd(self, run, *args):
        if not getattr(run, "ipc", None):
            self.attach(run)
        if not run.ipc:
            return None
        run.req += 1
        run.ipc.sendall(json.dumps({"command": list(args), "request_id": run.req}).encode() + b"\n")
        run.ipc.settimeout(5)
        while True:
            while b"\n" not in run.ipc_buf:
                chunk = run.ipc.recv(65536)
                if not chunk:
                    return None
                run.ipc_buf += chunk
            line, run.ipc_buf = run.ipc_buf.split(b"\n", 1)
            msg = json.loads(line)
            if msg.get("request_id") == run.req:
                return msg

    def pause(self, run):
        return self.cmd(run, "set_property", "pause", True) is not None

    def seek(self, run, seconds, duration):
        return self.cmd(run, "seek", seconds, "absolute") is not None

    def seek_playing(self, run, seconds, shown):
        before = shown()
        t0 = time.monotonic()
        if self.cmd(run, "seek", seconds, "absolute") is None:
            return None
        return t0, int(seconds), before

    def dropped(self, run):
        n = 0
        for prop in ("frame-drop-count", "decoder-frame-drop-count"):
            r = self.cmd(run, "get_property", prop)
            if not r or r.get("error") != "success":
                return None
            n += r["data"]
        return n


class Vlc(Program):
    name = "vlc"
    # Checked by hand: after "pause" then "seek N" on its rc interface the
    # picture stays as it was until the next "frame" step or resume.
    seek_reason = "keeps the old picture after a seek while paused"

    def argv(self, files, extra=()):
        pw = self.b.pw
        self.sock = os.path.join(TMP, "vlc", "rc.sock")
        if os.path.exists(self.sock):
            os.unlink(self.sock)
        return ["setpriv", f"--reuid={pw.pw_uid}", f"--regid={pw.pw_gid}", "--init-groups", "--",
                "cvlc", "--no-video-title-show", "--no-osd", "--aout=adummy", "--vout=xcb_x11",
                f"--width={WIN_W}", f"--height={WIN_H}", f"--video-x={WIN_X}", f"--video-y={WIN_Y}",
                "--extraintf=oldrc", f"--rc-unix={self.sock}", "--rc-fake-tty",
                *extra, "--", *files]

    def env(self):
        e = super().env()
        pw = self.b.pw
        run = os.path.join(TMP, "run-" + BENCH_USER)
        os.makedirs(run, mode=0o700, exist_ok=True)
        os.chown(run, pw.pw_uid, pw.pw_gid)
        d = os.path.join(TMP, "vlc")
        os.makedirs(d, exist_ok=True)
        os.chown(d, pw.pw_uid, pw.pw_gid)
        e.update(HOME=pw.pw_dir, USER=BENCH_USER, XDG_RUNTIME_DIR=run)
        return e

    def idle_end_extra(self):
        return ("--play-and-pause",)

    # With no window manager VLC opens its window at the video's own size
    # wherever --width/--height say: set our display window's size and place,
    # as a user would by dragging, so it scales the same number of pixels.
    def place(self, run):
        x = self.b.xvfb.x
        big = [w for w in x.toplevels() if w[4] >= 100 and w[5] >= 100]
        if big:
            w = max(big, key=lambda t: t[4] * t[5])
            x.move_resize(w[0], WIN_X, WIN_Y, WIN_W, WIN_H)
            time.sleep(0.2)
            return True
        return False

    def attach(self, run):
        run.rc = connect_unix(self.sock, tries=500)

    def cmd(self, run, text, wait=0.0):
        if not getattr(run, "rc", None):
            self.attach(run)
        if not run.rc:
            return None
        run.rc.settimeout(0.05)
        try:                       # drop what came before
            while run.rc.recv(65536):
                pass
        except OSError:
            pass
        run.rc.sendall(text.encode() + b"\n")
        out = b""
        end = time.monotonic() + wait
        while time.monotonic() < end:
            try:
                c = run.rc.recv(65536)
                if not c:
                    break
                out += c
            except OSError:
                pass
        return out.decode("utf-8", "replace")

    def pause(self, run):
        return self.cmd(run, "pause") is not None

    def seek(self, run, seconds, duration):
        # The rc interface takes whole seconds.
        return self.cmd(run, f"seek {int(seconds)}") is not None

    def seek_playing(self, run, seconds, shown):
        # Whole seconds: it lands on the keyframe at the start of that second.
        before = shown()
        t0 = time.monotonic()
        if self.cmd(run, f"seek {int(seconds)}") is None:
            return None
        return t0, int(seconds), before

    def dropped(self, run):
        out = self.cmd(run, "stats", wait=0.3)
        m = re.search(r"frames lost\s*:\s*(\d+)", out or "")
        return int(m.group(1)) if m else None


class Ffplay(Program):
    name = "ffplay"
    seek_reason = "seeks only by relative keys or by a click on the window width"
    seek_playing_reason = seek_reason

    def argv(self, files, extra=()):
        if len(files) != 1:
            raise NotApplicable("plays one file per process")
        return ["ffplay", "-hide_banner", "-x", str(WIN_W), "-y", str(WIN_H),
                "-left", str(WIN_X), "-top", str(WIN_Y), *extra, files[0]]

    def env(self):
        e = super().env()
        e.update(SDL_AUDIODRIVER="dummy", SDL_VIDEODRIVER="x11")
        return e

    def pause(self, run):
        r = self.video_rect(self.b.xvfb.x)
        if not r:
            return False
        # No window manager: the keyboard focus follows the pointer.
        subprocess.run(["xdotool", "mousemove", str(r[0] + r[2] // 2), str(r[1] + r[3] // 2),
                        "key", "p"], env=self.env(), check=False,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return True

    def dropped(self, run):
        with open(run.logpath, "rb") as f:
            m = re.findall(rb"fd=\s*(\d+)", f.read())
        return int(m[-1]) if m else None
