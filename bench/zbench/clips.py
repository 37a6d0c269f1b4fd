"""The long run's short clips: each a solid colour with a tone of its own.

Clip k fills its picture with palette colour k and plays a sine at
TONE_BASE + k * TONE_STEP Hz, so a grab of the display window tells which
clip is shown and the recorded sound tells which clip is heard.
"""

import os

from .media import ffmpeg

# Levels of each primary: 63 colours (black left out, the screen's own
# colour before the first clip), at least 85 apart, which no scaling or
# YUV round trip brings near another.
LEVELS = (0, 85, 170, 255)
PALETTE = [(r, g, b) for r in LEVELS for g in LEVELS for b in LEVELS if (r, g, b) != (0, 0, 0)]
COLOUR_TOLERANCE = 40        # per-pixel distance still read as the colour
TONE_BASE, TONE_STEP = 400, 50
TONE_TOLERANCE = TONE_STEP / 2 - 5
CLIP_SECONDS = 0.5
SIZE = "320x240"


def colour(k):
    return PALETTE[k]


def tone(k):
    return TONE_BASE + k * TONE_STEP


def nearest_colour(rgb, count):
    """The clip (0 .. count-1) whose colour rgb is, or None."""
    best, dist = None, COLOUR_TOLERANCE ** 2 + 1
    for k in range(count):
        d = sum((a - b) ** 2 for a, b in zip(rgb, PALETTE[k]))
        if d < dist:
            best, dist = k, d
    return best


def nearest_tone(hz, count):
    """The clip (0 .. count-1) whose tone hz is, or None."""
    if hz is None:
        return None
    k = round((hz - TONE_BASE) / TONE_STEP)
    if 0 <= k < count and abs(hz - tone(k)) <= TONE_TOLERANCE:
        return k
    return None


def make_clips(folder, count):
    """count clips in folder (made once, kept); their paths in play order."""
    if not 2 <= count <= len(PALETTE):
        raise ValueError(f"between 2 and {len(PALETTE)} distinct clips, not {count}")
    os.makedirs(folder, exist_ok=True)
    paths = []
    for k in range(count):
        r, g, b = colour(k)
        out = os.path.join(folder, f"clip{k:02d}.mp4")
        ffmpeg(out, "-f", "lavfi", "-i",
               f"color=c=0x{r:02x}{g:02x}{b:02x}:size={SIZE}:rate=25:duration={CLIP_SECONDS}",
               "-f", "lavfi", "-i",
               f"sine=frequency={tone(k)}:sample_rate=48000:duration={CLIP_SECONDS}",
               "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p",
               "-c:a", "aac", "-b:a", "96k", "-shortest")
        paths.append(out)
    return paths
