"""The clips, made with ffmpeg once and kept under bench/out/media."""

import os
import subprocess

from .config import MEDIA
from .host import sh

# Every clip carries a magenta box in the middle of the picture: the first frame
# is "visible" when the middle of the video window turns magenta.
BOX = "drawbox=x=iw*3/8:y=ih*3/8:w=iw/4:h=ih/4:color=magenta:t=fill"

# The seek clip also shows which second it is in: a black strip in its top-left
# corner holds CODE_BITS + 1 squares, CODE_SIZE pixels wide with CODE_STEP
# between their left edges.  The first is always white (the strip is there);
# square 1 + b is white when bit b of the second (floor(t), frame n / 25) is
# set.  Every frame of one second carries the same code, so the first frame at
# or after a seek target shows the code of the target's second.
SEEK_W, SEEK_H, SEEK_FPS, SEEK_SECONDS = 1280, 720, 25, 60
CODE_BITS, CODE_X, CODE_Y, CODE_SIZE, CODE_STEP = 6, 24, 24, 48, 64


def code_filter():
    pad = CODE_STEP - CODE_SIZE
    f = [BOX,
         f"drawbox=x={CODE_X - pad}:y={CODE_Y - pad}:w={(CODE_BITS + 1) * CODE_STEP + pad}"
         f":h={CODE_SIZE + 2 * pad}:color=black:t=fill",
         f"drawbox=x={CODE_X}:y={CODE_Y}:w={CODE_SIZE}:h={CODE_SIZE}:color=white:t=fill"]
    for b in range(CODE_BITS):
        f.append(f"drawbox=x={CODE_X + (b + 1) * CODE_STEP}:y={CODE_Y}:w={CODE_SIZE}:h={CODE_SIZE}"
                 f":color=white:t=fill:enable='mod(trunc(n/{SEEK_FPS << b}),2)'")
    return ",".join(f)


def ffmpeg(out, *args, version=1):
    """Make a clip once; a clip is remade when its recipe's version goes up.

    The version is kept beside the clip in OUT.version (a clip without one is
    version 1, as clips were made before versions were kept)."""
    stamp = out + ".version"
    have = 1
    if os.path.exists(stamp):
        with open(stamp) as f:
            have = int(f.read().strip() or 1)
    if os.path.exists(out) and have == version:
        return
    tmp = out + ".part" + os.path.splitext(out)[1]
    sh(["ffmpeg", "-nostdin", "-loglevel", "error", "-y", *args, tmp])
    os.rename(tmp, out)
    with open(stamp, "w") as f:
        f.write(f"{version}\n")


def video_cd_image(track):
    """A video CD image (.cue with its .bin) holding track, made with vcdimager
    and remade when the track is newer."""
    folder = os.path.join(MEDIA, "vcd-image")
    cue = os.path.join(folder, "videocd.cue")
    if os.path.exists(cue) and os.path.getmtime(cue) >= os.path.getmtime(track):
        return cue
    os.makedirs(folder, exist_ok=True)
    part = os.path.join(folder, "videocd.part")
    # The .cue names its .bin without a folder: made from inside the folder.
    sh(["vcdimager", "-t", "vcd2", f"--cue-file={part}.cue", "--bin-file=videocd.bin", track],
       cwd=folder, stdout=subprocess.DEVNULL)
    os.rename(part + ".cue", cue)
    return cue


def audio_cd_image(seconds=30):
    """An audio CD image (.cue with its .bin) of two tracks of seconds each,
    and its first track's samples as a WAV file: (cue, wav)."""
    folder = os.path.join(MEDIA, "audiocd-image")
    cue = os.path.join(folder, "audiocd.cue")
    wav = os.path.join(folder, "track01.wav")
    if os.path.exists(cue) and os.path.exists(wav):
        return cue, wav
    os.makedirs(folder, exist_ok=True)
    raws = []
    for i, tone in enumerate((440, 660), 1):
        raw = os.path.join(folder, f"track{i:02d}.raw")
        # Whole seconds are whole sectors: 44100 x 4 bytes = 75 x 2352.
        sh(["ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
            f"sine=frequency={tone}:sample_rate=44100:duration={seconds}", "-ac", "2",
            "-c:a", "pcm_s16le", "-f", "s16le", raw])
        raws.append(raw)
    with open(os.path.join(folder, "audiocd.bin"), "wb") as out:
        for raw in raws:
            with open(raw, "rb") as f:
                out.write(f.read())
    sh(["ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "s16le", "-ar", "44100",
        "-ac", "2", "-i", raws[0], wav + ".part.wav"])
    os.rename(wav + ".part.wav", wav)
    for raw in raws:
        os.unlink(raw)
    with open(cue + ".part", "w") as f:
        f.write('FILE "audiocd.bin" BINARY\n'
                "  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                f"  TRACK 02 AUDIO\n    INDEX 01 {seconds // 60:02d}:{seconds % 60:02d}:00\n")
    os.rename(cue + ".part", cue)
    return cue, wav


# A song's lyrics in GBK, as they usually come: a line every LYRIC_STEP seconds.
LYRIC_STEP = 2


def song_with_lyrics(seconds=40):
    """A sound file alone and the same file with a GBK lyrics file beside it:
    (plain, with_lyrics)."""
    plain = os.path.join(MEDIA, "song", "song.mp3")
    os.makedirs(os.path.dirname(plain), exist_ok=True)
    ffmpeg(plain, "-f", "lavfi", "-i", f"sine=frequency=440:sample_rate=44100:duration={seconds}",
           "-ac", "2", "-c:a", "libmp3lame", "-b:a", "128k")
    folder = os.path.join(MEDIA, "song-lyrics")
    os.makedirs(folder, exist_ok=True)
    sung = os.path.join(folder, "歌曲.mp3")
    if not os.path.exists(sung):
        os.link(plain, sung)
    lines = ["[ti:测试歌曲]", "[ar:歌手]"]
    for i in range(0, seconds, LYRIC_STEP):
        lines.append(f"[{i // 60:02d}:{i % 60:02d}.00]第{i // LYRIC_STEP + 1}句歌词，唱到{i}秒")
    with open(os.path.join(folder, "歌曲.lrc"), "wb") as f:
        f.write(("\r\n".join(lines) + "\r\n").encode("gb18030"))
    return plain, sung


def list_names(n):
    """Names of the play-list entries: hard links to one clip, of a realistic length."""
    return [f"track {i:05d} of the long play list.mp4" for i in range(n)]


def make_media(scale_sizes):
    os.makedirs(MEDIA, exist_ok=True)
    m = {}
    m["hd"] = os.path.join(MEDIA, "hd1080.mp4")
    ffmpeg(m["hd"], "-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=25:duration=14",
           "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=14",
           "-vf", BOX, "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p",
           "-g", "50", "-c:a", "aac", "-b:a", "128k", "-shortest")
    m["vcd"] = os.path.join(MEDIA, "AVSEQ01.DAT")
    ffmpeg(m["vcd"], "-f", "lavfi", "-i", "testsrc2=size=352x288:rate=25:duration=14",
           "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=14",
           "-vf", BOX, "-target", "pal-vcd", "-f", "vcd")
    m["vcd_image"] = video_cd_image(m["vcd"])
    m["audiocd_image"], m["audiocd_wav"] = audio_cd_image()
    m["song"], m["song_lyrics"] = song_with_lyrics()
    m["seek"] = os.path.join(MEDIA, "seek60.mp4")
    ffmpeg(m["seek"], "-f", "lavfi", "-i",
           f"testsrc2=size={SEEK_W}x{SEEK_H}:rate={SEEK_FPS}:duration={SEEK_SECONDS}",
           "-f", "lavfi", "-i", f"sine=frequency=440:sample_rate=48000:duration={SEEK_SECONDS}",
           "-vf", code_filter(), "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p",
           "-g", str(SEEK_FPS), "-keyint_min", str(SEEK_FPS), "-sc_threshold", "0",
           "-c:a", "aac", "-b:a", "96k", "-shortest", version=2)
    m["short"] = os.path.join(MEDIA, "short1s.mp4")
    ffmpeg(m["short"], "-f", "lavfi", "-i", "testsrc2=size=640x360:rate=25:duration=1",
           "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=1",
           "-vf", BOX, "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p",
           "-c:a", "aac", "-shortest")
    sdir = os.path.join(MEDIA, "list")
    os.makedirs(sdir, exist_ok=True)
    src = os.path.join(sdir, "item.mp4")
    ffmpeg(src, "-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=3",
           "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=3",
           "-vf", BOX, "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p",
           "-c:a", "aac", "-shortest")
    names = list_names(max(scale_sizes))
    for nm in names:
        p = os.path.join(sdir, nm)
        if not os.path.exists(p):
            os.link(src, p)
    m["list_dir"] = sdir
    m["list"] = names
    return m
