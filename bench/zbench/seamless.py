"""Seamless advance: the silence where one item hands over to the next (an
audio CD's tracks, a list's songs), heard through a sound server of the
bench's own; the hold between two video list items; the first sound of a file
with the sound server running; and the first picture of a list's second file.

Ours, mpv and VLC only: ffplay plays one file.
"""

import os
import shutil
import subprocess
import time
import wave

from .config import MEDIA, TMP
from .host import sh
from .layout import OURS_CONTROLS
from .programs import NotApplicable

RATE = 44100
SECTOR_FRAMES = 588
# The audio CD: one 440 Hz tone cut into tracks of odd sector counts.
CD_SECTORS = (151, 263, 97)
# The play list: one 550 Hz tone cut at odd sample counts.
LIST_FRAMES = (57331, 33957, 48511)
# Louder than this (of full scale) is sound; a stretch below it inside the sound is silence.
QUIET = 300
CLIP_SECONDS = 2        # the one-colour clips of the video list
ALBUM_TRACKS, ALBUM_TRACK_SECONDS = 12, 300   # the album rip: one FLAC of 60 minutes
COLOURS = {"red": (255, 0, 0), "green": (0, 128, 0), "blue": (0, 0, 255)}
GRAB_FPS = 100          # the video hold is read from grabs at this fixed rate
GRAB_SIDE = 8


def colour_letter(rgb):
    """"r", "g" or "b" for a clip's colour, "k" for dark, "?" for anything else,
    from a frame of packed RGB bytes."""
    n = len(rgb) // 3
    r, g, b = (sum(rgb[i::3]) / n for i in range(3))
    for name, (cr, cg, cb) in COLOURS.items():
        if abs(r - cr) < 60 and abs(g - cg) < 60 and abs(b - cb) < 60:
            return name[0]
    return "k" if max(r, g, b) < 40 else "?"


def _grab_until_blue(grab, run, timeout):
    """One letter a grabbed frame, from the first green until blue has been
    seen after it (or the time is up)."""
    import select
    size = GRAB_SIDE * GRAB_SIDE * 3
    buf, seen = b"", ""
    end = time.monotonic() + timeout
    while time.monotonic() < end and run.alive():
        ready, _, _ = select.select([grab.stdout], [], [], 0.2)
        if not ready:
            continue
        chunk = os.read(grab.stdout.fileno(), 65536)
        if not chunk:
            break
        buf += chunk
        while len(buf) >= size:
            letter = colour_letter(buf[:size])
            buf = buf[size:]
            if seen or letter == "g":
                seen += letter
        if "g" in seen and "b" in seen[seen.find("g"):]:
            break
    return seen


def _tone(frames, frequency):
    import math
    out = bytearray()
    for i in range(frames):
        v = int(round(9000 * math.sin(2 * math.pi * frequency * i / RATE)))
        out += v.to_bytes(2, "little", signed=True) * 2
    return bytes(out)


def _wav(path, pcm):
    with wave.open(path, "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm)


def make_media():
    """{name: path or [paths]} of the seamless scenario's media, made once."""
    folder = os.path.join(MEDIA, "seamless")
    m = {"cd": os.path.join(folder, "tone.cue"),
         "cd_tracks": [os.path.join(folder, f"Track{i:02d}.wav") for i in (1, 2, 3)],
         "songs": [os.path.join(folder, f"song{i}.wav") for i in (1, 2, 3)],
         "clips": [os.path.join(folder, f"{c}.avi") for c in COLOURS],
         "long": [os.path.join(folder, f"long-{c}.avi") for c in ("red", "green")],
         "album": os.path.join(folder, "album.cue")}
    _make_album(folder, m["album"])
    done = os.path.join(folder, ".done-v3")
    if os.path.exists(done):
        return m
    os.makedirs(folder, exist_ok=True)
    cd = _tone(sum(CD_SECTORS) * SECTOR_FRAMES, 440)
    with open(os.path.join(folder, "tone.bin"), "wb") as f:
        f.write(cd)
    lines = ['FILE "tone.bin" BINARY']
    start = 0
    for i, n in enumerate(CD_SECTORS, 1):
        lines += [f"  TRACK {i:02d} AUDIO",
                  f"    INDEX 01 {start // 4500:02d}:{start // 75 % 60:02d}:{start % 75:02d}"]
        _wav(m["cd_tracks"][i - 1], cd[start * SECTOR_FRAMES * 4:(start + n) * SECTOR_FRAMES * 4])
        start += n
    with open(m["cd"], "w") as f:
        f.write("\n".join(lines) + "\n")
    song = _tone(sum(LIST_FRAMES), 550)
    at = 0
    for path, n in zip(m["songs"], LIST_FRAMES):
        _wav(path, song[at * 4:(at + n) * 4])
        at += n
    # Sound exactly as long as the picture (PCM, no encoder padding).
    for path, seconds in [(p, CLIP_SECONDS) for p in m["clips"]] + [(p, 10) for p in m["long"]]:
        colour = os.path.basename(path).split(".")[0].split("-")[-1]
        sh(["ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
            f"color=c={colour}:size=320x240:rate=25:duration={seconds}", "-f", "lavfi", "-i",
            f"sine=frequency=330:sample_rate={RATE}:duration={seconds}",
            "-c:v", "mpeg4", "-q:v", "5", "-c:a", "pcm_s16le", path])
    open(done, "w").close()
    return m


def _make_album(folder, cue):
    """One FLAC file of ALBUM_TRACKS tracks of a tone each, and its cue sheet."""
    done = os.path.join(folder, ".album-done")
    if os.path.exists(done):
        return
    os.makedirs(folder, exist_ok=True)
    seconds = ALBUM_TRACKS * ALBUM_TRACK_SECONDS
    sh(["ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
        f"sine=frequency=440:sample_rate={RATE}:duration={seconds}", "-ac", "2",
        "-c:a", "flac", os.path.join(folder, "album.flac")])
    lines = ['TITLE "Album"', 'FILE "album.flac" WAVE']
    for i in range(ALBUM_TRACKS):
        start = i * ALBUM_TRACK_SECONDS
        lines += [f"  TRACK {i + 1:02d} AUDIO", f'    TITLE "Track {i + 1}"',
                  f"    INDEX 01 {start // 60:02d}:{start % 60:02d}:00"]
    with open(cue, "w") as f:
        f.write("\n".join(lines) + "\n")
    open(done, "w").close()


class SoundServer:
    """A user-level PulseAudio with one null sink, and parec recording its
    monitor into a file; every program plays through it."""

    def __init__(self, pw):
        self.dir = os.path.join(TMP, "pulse")
        os.makedirs(self.dir, exist_ok=True)
        os.chmod(self.dir, 0o755)
        # The server keeps its runtime folder to itself (0700); the socket lies
        # outside it, where VLC's user reaches it too.
        self.socket = os.path.join(self.dir, "native")
        run = os.path.join(self.dir, "run")
        os.makedirs(run, exist_ok=True)
        env = dict(os.environ, HOME=run, XDG_RUNTIME_DIR=run, PULSE_RUNTIME_PATH=run,
                   PULSE_STATE_PATH=run)
        env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        self.log = open(os.path.join(self.dir, "server.log"), "wb")
        self.server = subprocess.Popen(
            ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
             "--disable-shm=yes", "-L", f"module-null-sink sink_name=bench rate={RATE} channels=2",
             "-L", f"module-native-protocol-unix auth-anonymous=1 socket={self.socket}"],
            env=env, stdout=self.log, stderr=subprocess.STDOUT)
        self.recorder = None
        end = time.monotonic() + 10
        while time.monotonic() < end:
            if subprocess.run(["pactl", "info"], env=self.client_env(env), capture_output=True).returncode == 0:
                break
            time.sleep(0.05)
        else:
            self.stop()
            raise NotApplicable("pulseaudio did not come up")
        os.chmod(self.socket, 0o777)    # VLC runs as the bench user
        self.heard = os.path.join(self.dir, "heard.raw")
        self.recorder = subprocess.Popen(
            ["parec", "--device=bench.monitor", "--format=s16le", f"--rate={RATE}", "--channels=2",
             "--latency-msec=20"], env=self.client_env(env), stdout=open(self.heard, "wb"))

    def client_env(self, env=None):
        e = dict(env or {})
        e["PULSE_SERVER"] = "unix:" + self.socket
        return e

    def frames(self):
        """Sample frames recorded so far."""
        return os.path.getsize(self.heard) // 4

    def levels(self, first):
        """|sample| of the left channel from frame first on."""
        with open(self.heard, "rb") as f:
            f.seek(first * 4)
            data = f.read()
        return [abs(int.from_bytes(data[i:i + 2], "little", signed=True))
                for i in range(0, len(data) - 3, 4)]

    def stop(self):
        for p in (self.recorder, self.server):
            if p and p.poll() is None:
                p.terminate()
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()
        self.log.close()


def longest_quiet_ms(levels):
    """The longest stretch inside the sound (first to last loud sample) with
    no loud one, and where it ends, in ms from the first: (length, at)."""
    loud = [i for i, v in enumerate(levels) if v > QUIET]
    if not loud:
        return None, None
    run = best = at = 0
    for i, v in enumerate(levels[loud[0]:loud[-1]]):
        run = 0 if v > QUIET else run + 1
        if run > best:
            best, at = run, i
    return best * 1000 / RATE, at * 1000 / RATE


def _sound_args(prog, server):
    """(extra arguments, environment) that make prog play through the server."""
    env = server.client_env()
    if prog.name == "ours":
        env["ZANTOR_AO"] = "pulse"
        return (), env
    if prog.name == "mpv":
        return ("--ao=pulse",), env
    if prog.name == "vlc":
        return ("--aout=pulse",), env
    raise NotApplicable("plays one file at a time")


def _next(prog, run):
    """Presses the program's next key (ours: the panel's, through the X server)."""
    if prog.name == "ours":
        c = OURS_CONTROLS["next"]
        return prog._panel_click(c[1], c[2])
    if prog.name == "mpv":
        return prog.cmd(run, "playlist-next") is not None
    return prog.cmd(run, "next") is not None


class Seamless:
    def __init__(self, bench, figures):
        self.b = bench
        self.F = figures
        self.server = None

    def sound_server(self):
        if self.server is None:
            if not shutil.which("pulseaudio") or not shutil.which("parec"):
                raise NotApplicable("no pulseaudio / parec (Debian: pulseaudio, pulseaudio-utils)")
            self.server = SoundServer(self.b.pw)
        return self.server

    def stop(self):
        if self.server:
            self.server.stop()
            self.server = None

    def gap(self, prog, files, total_ms, fig, tag):
        """The longest silence inside the sound once the files have played
        through (and a little more: the lists wrap or end)."""
        server = self.sound_server()
        extra, env = _sound_args(prog, server)
        start = server.frames()
        run = self.b.launch(prog, files, extra=extra, env=env, tag=tag)
        try:
            end = time.monotonic() + total_ms / 1000 + 15
            levels = []
            while time.monotonic() < end:
                if not run.alive():
                    raise NotApplicable(f"exited with code {run.proc.returncode}")
                levels = server.levels(start)
                loud = next((i for i, v in enumerate(levels) if v > QUIET), None)
                if loud is not None and len(levels) - loud >= (total_ms + 300) * RATE / 1000:
                    break
                time.sleep(0.1)
            else:
                raise NotApplicable("its sound did not come through in time")
        finally:
            run.stop()
        quiet, at = longest_quiet_ms(levels)
        if quiet > 4:
            print(f"  {tag}, {prog.name}: {quiet:.1f} ms of silence ending {at:.0f} ms into the sound",
                  flush=True)
        self.b.record(fig, prog.name, quiet)

    def first_sound(self, prog, files, fig, tag):
        server = self.sound_server()
        extra, env = _sound_args(prog, server)
        start = server.frames()
        run = self.b.launch(prog, files, extra=extra, env=env, tag=tag)
        try:
            end = time.monotonic() + 15
            while time.monotonic() < end:
                levels = server.levels(start)
                loud = next((i for i, v in enumerate(levels) if v > QUIET), None)
                if loud is not None:
                    self.b.record(fig, prog.name, loud * 1000 / RATE)
                    return
                time.sleep(0.01)
            raise NotApplicable("no sound within 15 s")
        finally:
            run.stop()

    def _colour_at(self, rect):
        x = self.b.xvfb.x
        data = x.grab(rect[0] + rect[2] // 2 - 4, rect[1] + rect[3] // 2 - 4, 8, 8)
        n = len(data) // 4
        if not n:
            return None
        b, g, r = (sum(data[i::4]) / n for i in range(3))
        for name, (cr, cg, cb) in COLOURS.items():
            if abs(r - cr) < 60 and abs(g - cg) < 60 and abs(b - cb) < 60:
                return name
        return "dark" if max(r, g, b) < 40 else None

    def _wait_colour(self, run, colour, timeout):
        """Seconds on the monotonic clock when the middle of the video shows colour."""
        end = time.monotonic() + timeout
        rect = None
        while time.monotonic() < end:
            if not run.alive():
                raise NotApplicable(f"exited with code {run.proc.returncode}")
            rect = rect or run.prog.video_rect(self.b.xvfb.x)
            if rect and self._colour_at(rect) == colour:
                return time.monotonic()
            time.sleep(0.002)
        raise NotApplicable(f"{colour} never shown")

    def hold(self, prog):
        """How long the second clip stays on screen beyond its own length: the
        hold where it hands over to the third (less any at its own start).
        The middle of the picture is grabbed GRAB_FPS times a second at a
        fixed rate (a late grab repeats the one before), so the frame count
        is the time."""
        if prog.name not in ("ours", "mpv", "vlc"):
            raise NotApplicable("plays one file at a time")
        run = self.b.launch(prog, self.b.media["seamless"]["clips"], tag="video hold")
        grab = None
        try:
            self._wait_colour(run, "red", 15)
            if prog.place(run):
                time.sleep(0.2)
            rect = run.prog.video_rect(self.b.xvfb.x)
            if not rect:
                raise NotApplicable("no picture window")
            x0 = rect[0] + rect[2] // 2 - GRAB_SIDE // 2
            y0 = rect[1] + rect[3] // 2 - GRAB_SIDE // 2
            grab = subprocess.Popen(
                ["ffmpeg", "-hide_banner", "-loglevel", "error", "-f", "x11grab",
                 "-draw_mouse", "0", "-framerate", str(GRAB_FPS),
                 "-video_size", f"{GRAB_SIDE}x{GRAB_SIDE}",
                 "-i", f"{self.b.xvfb.display}+{x0},{y0}",
                 "-fps_mode", "cfr", "-r", str(GRAB_FPS),
                 "-f", "rawvideo", "-pix_fmt", "rgb24", "-"],
                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
            seen = _grab_until_blue(grab, run, timeout=10)
        finally:
            if grab:
                grab.kill()
                grab.wait()
            run.stop()
        first_green, first_blue = seen.find("g"), seen.find("b", max(seen.find("g"), 0))
        if first_green < 0 or first_blue < 0:
            raise NotApplicable("green then blue never shown")
        shown_ms = (first_blue - first_green) * 1000 / GRAB_FPS
        self.b.record(self.F.VIDEO_HOLD, prog.name, shown_ms - CLIP_SECONDS * 1000)

    def second_file(self, prog):
        """The first picture of a list's first file from the launch, and of its
        second from the next key pressed a second later."""
        if prog.name not in ("ours", "mpv", "vlc"):
            raise NotApplicable("plays one file at a time")
        run = self.b.launch(prog, self.b.media["seamless"]["long"], tag="second file")
        try:
            prog.attach(run)
            first = self._wait_colour(run, "red", 15) - run.t0
            prog.place(run)
            time.sleep(1)
            pressed = time.monotonic()
            if not _next(prog, run):
                raise NotApplicable("could not press next")
            second = self._wait_colour(run, "green", 10) - pressed
        finally:
            run.stop()
        self.b.record(self.F.LIST_FIRST_OPEN, prog.name, first * 1000)
        self.b.record(self.F.LIST_SECOND_OPEN, prog.name, second * 1000)
        self.b.record(self.F.LIST_OPEN_RATIO, prog.name, second / first)

    def run(self, prog):
        if prog.name not in ("ours", "mpv", "vlc"):
            raise NotApplicable("plays one file at a time")
        m = self.b.media["seamless"]
        cd_ms = sum(CD_SECTORS) * 1000 / 75
        # Ours plays the image as a disc; the others read no images and play
        # the same tracks as WAV files.
        F = self.F
        steps = [([F.CD_GAP], lambda: self.gap(prog, [m["cd"]] if prog.name == "ours"
                                                else m["cd_tracks"], cd_ms, F.CD_GAP, "cd gap")),
                 ([F.LIST_GAP], lambda: self.gap(prog, m["songs"], sum(LIST_FRAMES) * 1000 / RATE,
                                                 F.LIST_GAP, "list gap")),
                 ([F.FIRST_SOUND], lambda: self.first_sound(prog, [m["songs"][0]], F.FIRST_SOUND,
                                                            "first sound")),
                 ([F.VIDEO_HOLD], lambda: self.hold(prog)),
                 ([F.LIST_FIRST_OPEN, F.LIST_SECOND_OPEN, F.LIST_OPEN_RATIO],
                  lambda: self.second_file(prog)),
                 ([F.ALBUM_CUE], lambda: self.first_sound(prog, [m["album"]], F.ALBUM_CUE,
                                                          "album cue"))]
        # One step that gives nothing leaves the others to be taken.
        for figs, step in steps:
            try:
                step()
            except NotApplicable as e:
                print(f"  seamless, {prog.name}: {e}", flush=True)
                for f in figs:
                    self.b.mark_na(f, prog.name, str(e))
