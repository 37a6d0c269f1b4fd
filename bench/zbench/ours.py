"""zantor-player, driven through its windows as a user would."""

import os
import subprocess
import time

from .config import BIN, PROBE, TMP
from .layout import (OURS_CONTROLS, OURS_DISPLAY, OURS_PANEL, SLIDER_H, SLIDER_MARGIN,
                     SLIDER_TRAVEL, SLIDER_UNITS, SLIDER_UNITS_MAX, SLIDER_W, SLIDER_X,
                     SLIDER_Y, THUMB_W, slider_value_at)
from .picture import thumb_left
from .pinger import Pinger
from .programs import NotApplicable, Program


class Ours(Program):
    name = "ours"
    fills_rect = True

    def argv(self, files, extra=()):
        return [BIN, *extra, *files]

    def env(self):
        e = super().env()
        e.update(ZANTOR_AO="null", ZANTOR_VO="x11", QT_QPA_PLATFORM="xcb",
                 QT_LOGGING_RULES="zantor.mci.info=true",
                 # An empty optical drive, so the disc monitor polls as it does
                 # on a machine with a CD-ROM drive: its cost is in every figure.
                 ZANTOR_CDROM=os.path.join(TMP, "no-disc.cue"))
        # Engine options to try, from the bench's own environment.
        if os.environ.get("ZANTOR_ENGINE_OPTIONS"):
            e["ZANTOR_ENGINE_OPTIONS"] = os.environ["ZANTOR_ENGINE_OPTIONS"]
        return e

    # The player logs the frames its engine dropped when it closes the
    # device, which it does when ended by SIGTERM: read after the stop.
    def dropped_after_stop(self, run):
        return self.b.loglines.frames_dropped(run.log_text())

    def _named(self, x, title):
        # Qt appends " — <application display name>" to the window titles.
        for w in x.toplevels():
            if w[1] == title or w[1].startswith(title + " "):
                return w
        return None

    def video_rect(self, x):
        d = self._named(x, OURS_DISPLAY)
        if not d:
            return None
        # The video is drawn by the engine into its own window (class "mpv")
        # somewhere inside the display window; until it exists, use the display.
        todo = list(x.children(d[0]))
        while todo:
            c = todo.pop()
            if "mpv" in x.wm_class(c):
                g = x.geometry(c)
                if g and g[0]:
                    return g[1:]
            todo.extend(x.children(c))
        return d[2:6]

    def windows_up(self, x):
        return bool(self._named(x, OURS_DISPLAY) and self._named(x, OURS_PANEL))

    def startup_extra(self):
        return ()

    # The panel's status timer, which moves the position slider's thumb, runs
    # for a play list: the seek clip is given twice.
    def seek_playing_files(self, clip):
        return [clip, clip]

    # The control panel's event loop is pinged while the list is appended; the
    # media service logs when the first open starts and ends, on the same
    # monotonic clock, so the stalls are told apart by it.
    def stall_probe(self, display):
        return Pinger(display, OURS_PANEL), dict(QT_LOGGING_RULES="zantor.mci.debug=true",
                                                 QT_MESSAGE_PATTERN="%{time boot} %{message}")

    @property
    def pause_reason(self):
        return None if OURS_CONTROLS["pause"] else "no pause key in this build"

    # The position slider seeks only while playing (a release on the thumb
    # while paused does nothing), so the paused seek is taken from the media
    # device the panel uses, driven by bench/seekprobe: opened paused into a
    # window of the display window's size and place, "seek T" on its input.
    def seek_launch(self, bench, files, env=None):
        if not os.path.exists(PROBE):
            raise NotApplicable("bench/seekprobe not built")
        return bench.launch(self, files, tag="seek-device", argv=[PROBE, *files],
                            stdin=subprocess.PIPE, env=env)

    def gpu_output(self):
        # The player's own switch; the software renderer is allowed only when asked.
        options = ",".join(o for o in (os.environ.get("ZANTOR_ENGINE_OPTIONS"), "gpu-sw=yes") if o)
        return (), dict(ZANTOR_VO="gpu", ZANTOR_ENGINE_OPTIONS=options)

    def pause_for_seek(self, run):
        pass    # the probe opens paused

    def _panel_click(self, px, py):
        p = self._named(self.b.xvfb.x, OURS_PANEL)
        if not p:
            return False
        subprocess.run(["xdotool", "mousemove", str(p[2] + px), str(p[3] + py),
                        "mousedown", "1", "mouseup", "1"], env=self.env(), check=False)
        return True

    def pause(self, run):
        c = OURS_CONTROLS["pause"]
        if not c:
            return False
        if c[0] == "click":
            return self._panel_click(c[1], c[2])
        d = self._named(self.b.xvfb.x, OURS_DISPLAY)
        subprocess.run(["xdotool", "mousemove", str(d[2] + d[4] // 2), str(d[3] + d[5] // 2),
                        "key", c[1]], env=self.env(), check=False)
        return True

    def seek(self, run, seconds, duration):
        run.proc.stdin.write(f"seek {seconds}\n".encode())
        run.proc.stdin.flush()
        return True

    def thumb_left(self, x, origin):
        return thumb_left(x.grab(origin[0], origin[1], SLIDER_W, SLIDER_H))

    def seek_playing(self, run, seconds, shown):
        # Press on the thumb, move to the x of the target, release there: the
        # release over the thumb sets the position (Slider3StopTracking).
        x = self.b.xvfb.x
        p = self._named(x, OURS_PANEL)
        if not p:
            return None
        origin = (p[2] + SLIDER_X, p[3] + SLIDER_Y)
        # The status timer moves the thumb to the playing position once a
        # second; a tick between the press and the release would take the
        # thumb from under the pointer.  So act just after a tick: wait until
        # the thumb moves (it moves 1 or 2 pixels a second while playing).
        left = self.thumb_left(x, origin)
        end = time.monotonic() + 2.5
        while time.monotonic() < end:
            now = self.thumb_left(x, origin)
            if now is not None and left is not None and now != left:
                left = now
                break
            left = left if now is None else now
            time.sleep(0.003)
        if left is None:
            return None
        target = round(seconds * SLIDER_UNITS / SLIDER_UNITS_MAX * SLIDER_TRAVEL)
        grab = THUMB_W // 2 - 1
        px, py = origin[0] + left + grab, origin[1] + SLIDER_H // 2
        x.pointer(px, py)
        x.button(True)
        time.sleep(0.03)
        before = shown()
        t0 = time.monotonic()
        x.pointer(px + target - (left - SLIDER_MARGIN), py, flush=False)
        x.button(False)
        return t0, int(slider_value_at(target, SLIDER_UNITS_MAX) // SLIDER_UNITS), before
