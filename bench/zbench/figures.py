"""The one table of figures: each name written once, with its unit and target.

Scenarios record values against these Figure objects and the report walks
table(), so a figure renamed here keeps its target and its place.
"""

from dataclasses import dataclass
from typing import Optional


@dataclass(frozen=True)
class Relative:
    """A target against mpv's median: ours <= factor x mpv + plus, and
    optionally below VLC, at most cap and at most floor x the floor (the
    decoding floor: ffmpeg decoding and scaling the same clip)."""
    factor: Optional[float] = None     # None: mpv itself
    plus: float = 0
    unit: str = ""
    below_vlc: bool = False
    cap: Optional[float] = None
    note: str = ""
    floor: Optional[float] = None

    def text(self):
        t = "<= " + (f"{self.factor} x mpv" if self.factor is not None else "mpv")
        if self.plus:
            t += f" + {self.plus:g} {self.unit}"
        if self.below_vlc:
            t += ", < vlc"
        if self.cap is not None:
            t += f" and <= {self.cap:g} {self.unit}"
        if self.floor is not None:
            t += f", <= {self.floor:g} x floor"
        return t + (f" {self.note}" if self.note else "")

    def met(self, ours, mpv, vlc, floor=None):
        """True or False, or None when ours or mpv has no value."""
        if ours is None or mpv is None:
            return None
        ok = ours <= (self.factor or 1.0) * mpv + self.plus
        if self.below_vlc and vlc is not None:
            ok = ok and ours < vlc
        if self.cap is not None:
            ok = ok and ours <= self.cap
        # A floor of 0 is one lost in the noise of its two runs: no verdict from it.
        if self.floor is not None and floor:
            ok = ok and ours <= self.floor * floor
        return ok


@dataclass(frozen=True)
class Absolute:
    """A target on ours alone: at most limit."""
    limit: float
    unit: str = ""

    def text(self):
        return f"<= {self.limit:g}" + (f" {self.unit}" if self.unit else "")

    def met(self, ours, mpv, vlc, floor=None):
        return None if ours is None else ours <= self.limit


@dataclass(frozen=True)
class AtLeast:
    """A target on ours alone where higher is better: at least limit."""
    limit: float

    def text(self):
        return f">= {self.limit:g}"

    def met(self, ours, mpv, vlc, floor=None):
        return None if ours is None else ours >= self.limit


@dataclass(frozen=True)
class Figure:
    title: str
    unit: str = ""
    target: object = None      # Relative, Absolute or None: shown, not enforced
    suffix: str = ""
    mpv_optional: bool = False  # ours alone gives it: no mpv value is no fault
    digits: Optional[int] = None  # decimals shown, where the default hides the differences

    @property
    def name(self):
        return " ".join(p for p in (self.title, self.unit, self.suffix) if p)

    def __str__(self):
        return self.name


CPU = Relative(1.05, below_vlc=True, floor=1.1)
RSS = Relative(plus=15, unit="MB", below_vlc=True)
SAME_AS_MPV = Relative(1.1)


@dataclass(frozen=True)
class Playback:
    cpu: Figure
    xvfb: Figure
    rss: Figure
    pss: Figure
    dropped: Figure

    def all(self):
        return [self.cpu, self.xvfb, self.rss, self.pss, self.dropped]


def _pss(label):
    return Figure(f"{label}: PSS", "MB")


def _playback(label, cpu=CPU, rss=RSS):
    return Playback(Figure(f"{label}: CPU", "s", cpu), Figure(f"{label}: Xvfb CPU", "s"),
                    Figure(f"{label}: peak RSS", "MB", rss), _pss(label),
                    Figure(f"{label}: frames dropped", target=Relative()))


@dataclass(frozen=True)
class Idle:
    cpu: Figure
    xvfb: Figure

    def all(self):
        return [self.cpu, self.xvfb]


@dataclass(frozen=True)
class Scale:
    first_plays: Figure
    rss: Figure
    pss: Figure
    stall_appending: Figure
    stall_first_open: Figure

    def all(self):
        return [self.first_plays, self.rss, self.pss, self.stall_appending, self.stall_first_open]


def scale(n):
    """The figures of a play list of n entries."""
    return Scale(Figure(f"scale {n}: first plays", "ms"), Figure(f"scale {n}: peak RSS", "MB"),
                 _pss(f"scale {n}"),
                 # The UI stall is asked of our control panel only.
                 Figure(f"scale {n}: UI stall appending", "ms", Absolute(100), mpv_optional=True),
                 Figure(f"scale {n}: UI stall first open", "ms", mpv_optional=True))


def scale_growth(lo, hi):
    """(time growth, RSS per entry) from lo to hi entries, derived from scale()."""
    return (Figure(f"scale growth {lo}->{hi}", suffix="(time x)", target=Absolute(12)),
            Figure("scale RSS", "KiB", Absolute(2, "KiB"), suffix=f"per entry {lo}->{hi}"))


PLAYBACK = _playback("playback")
FIRST_FRAME = Figure("first frame", "ms", Relative(1.1, below_vlc=True))
VIDEO_CD = _playback("video CD")
# The same track read from a video CD image through the player's sector reader,
# against mpv playing it as a file: what the reader costs.
VIDEO_CD_IMAGE = _playback("video CD image", Relative(1.05, floor=1.1),
                           Relative(plus=15, unit="MB"))
# An audio CD image's first track read through the player's CD audio device,
# against mpv playing the same samples as a WAV file.
# Its floor, decoding the WAV file, is next to nothing: shown, not a target.
AUDIO_CD_IMAGE = [Figure("audio CD image: CPU", "s", Relative(1.05)),
                  Figure("audio CD image: peak RSS", "MB", Relative(plus=15, unit="MB")),
                  _pss("audio CD image")]
# A paused frame of the HD and the video CD clip as shown, against ffmpeg's
# lanczos scaling of the same frame to the same size: higher is closer.  The
# SSIM targets are the player's figures when they were first taken: a faster
# picture must not be a worse one.
PICTURE_HD = [Figure("picture HD: SSIM", suffix="(vs lanczos)", target=AtLeast(0.993), digits=4),
              Figure("picture HD: PSNR", "dB", suffix="(vs lanczos)")]
PICTURE_VCD = [Figure("picture video CD: SSIM", suffix="(vs lanczos)", target=AtLeast(0.928),
                      digits=4),
               Figure("picture video CD: PSNR", "dB", suffix="(vs lanczos)")]
# The HD clip played and its paused frame shown through the engine's OpenGL
# output (vo=gpu) on Mesa's software renderer, ours (ZANTOR_VO=gpu) against
# mpv with the same output: that the path draws right, and what it costs
# where the GPU is the CPU (no guide to a machine with a real GPU).
PLAYBACK_GPU = _playback("playback, GPU output on llvmpipe", Relative(1.05),
                         Relative(plus=15, unit="MB"))
PICTURE_HD_GPU = [Figure("picture HD, GPU output: SSIM", suffix="(vs lanczos)", digits=4),
                  Figure("picture HD, GPU output: PSNR", "dB", suffix="(vs lanczos)")]
# A sound file played alone and with a lyrics file beside it (ours draws the
# lines; mpv is given the same files), then paused with the lyrics showing.
# The lyrics' cost is ours with them less ours without, per 10 s of playing.
SOUND = Figure("sound file: CPU", "s", Relative(1.05))
SOUND_LYRICS = Figure("sound file with lyrics: CPU", "s")
LYRICS_COST = Figure("lyrics: added CPU", "s", Absolute(0.1, "s"), suffix="per 10 s",
                     mpv_optional=True)
START_UP = Figure("start-up", "ms", Relative(1.0))
IDLE_PAUSED = Idle(Figure("idle paused: CPU", "ms/s", Relative(1.0, unit="ms/s", cap=5)),
                   Figure("idle paused: Xvfb CPU", "ms/s"))
IDLE_LYRICS = Idle(Figure("idle paused, lyrics shown: CPU", "ms/s", IDLE_PAUSED.cpu.target),
                   Figure("idle paused, lyrics shown: Xvfb CPU", "ms/s"))
IDLE_AT_END = Idle(Figure("idle at end: CPU", "ms/s"), Figure("idle at end: Xvfb CPU", "ms/s"))
SEEK = Figure("seek", "ms", SAME_AS_MPV, suffix="(median of seeks)")
SEEK_PLAYING = Figure("seek while playing", "ms",
                      Relative(1.1, note="(the seek target, taken while playing)"),
                      suffix="(median)")

# Seamless advance (seamless.py), through a sound server of the bench's own:
# the longest silence inside the sound of an audio CD whose tracks are cut from
# one tone (ours plays the image, the others its tracks as WAV files) and of a
# play list of WAV files cut from one tone; how long the second of three 2 s
# one-colour clips stays beyond its length; the first sound of a file; the
# first picture of a list's first file (from the launch) and of its second
# (from the next key).
CD_GAP = Figure("audio CD track boundary: silence", "ms", Absolute(4, "ms"))
LIST_GAP = Figure("list song boundary: silence", "ms", Absolute(4, "ms"))
FIRST_SOUND = Figure("first sound, sound server running", "ms")
VIDEO_HOLD = Figure("video list: hold between items", "ms", Relative(plus=10, unit="ms"))
LIST_FIRST_OPEN = Figure("list: first picture of the first file", "ms", suffix="(from launch)")
LIST_SECOND_OPEN = Figure("list: first picture of the second file", "ms", suffix="(from next)")
LIST_OPEN_RATIO = Figure("list: second file / first file", target=Absolute(0.7), digits=2)
# A whole-album rip: one 60-minute FLAC under a cue sheet of 12 tracks, opened
# by the cue (ours plays it as an audio CD), to its first sound.
ALBUM_CUE = Figure("60 min FLAC album by its cue: first sound", "ms")
SEAMLESS = [CD_GAP, LIST_GAP, FIRST_SOUND, VIDEO_HOLD, LIST_FIRST_OPEN, LIST_SECOND_OPEN,
            LIST_OPEN_RATIO, ALBUM_CUE]


def table(scale_sizes):
    """Every scenario with the figures it gives, in the report's order:
    [(scenario, [Figure, ...]), ...]."""
    return [("playback", PLAYBACK.all() + [FIRST_FRAME]),
            ("videocd", VIDEO_CD.all()),
            ("videocd-image", VIDEO_CD_IMAGE.all()),
            ("audiocd-image", AUDIO_CD_IMAGE),
            ("picture", PICTURE_HD + PICTURE_VCD),
            ("gpu", PLAYBACK_GPU.all() + PICTURE_HD_GPU),
            ("lyrics", [SOUND, SOUND_LYRICS, LYRICS_COST] + IDLE_LYRICS.all()),
            ("startup", [START_UP]),
            ("idle", IDLE_PAUSED.all()),
            ("idle-end", IDLE_AT_END.all()),
            ("seek", [SEEK]),
            ("seek-playing", [SEEK_PLAYING]),
            ("seamless", SEAMLESS),
            *[(f"scale{n}", scale(n).all()) for n in scale_sizes]]


def select(scenarios, only):
    """The scenarios that --only names: "seek" takes both seek figures,
    "scale" every play-list size."""
    if not only:
        return list(scenarios)
    want = only.split(",")
    return [s for s in scenarios if s[0] in want or (s[0].startswith("scale") and "scale" in want)
            or (s[0] == "seek-playing" and "seek" in want)]
