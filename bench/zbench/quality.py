"""The picture-quality figure: a grab of the shown picture set against
ffmpeg's lanczos scaling of the same source frame, by SSIM and PSNR."""

import re

# A pixel whose channels are all at most this is the black around a picture.
BLACK = 24


def content_box(data, w, h):
    """(x, y, w, h) of the part of a w x h BGRX grab that is not black: the
    picture within its window's bars.  None when all of it is black."""
    stride = w * 4
    lit = bytes(255 if v > BLACK else 0 for v in range(256))
    rows, cols = [], bytearray(w)
    for y in range(h):
        line = data[y * stride:(y + 1) * stride]
        # One byte per pixel: non-zero when any of B, G, R is lit.
        px = bytes(a | b | c for a, b, c in zip(line[0::4].translate(lit), line[1::4].translate(lit),
                                                 line[2::4].translate(lit)))
        if any(px):
            rows.append(y)
            cols = bytearray(a | b for a, b in zip(cols, px))
    if not rows:
        return None
    xs = [x for x in range(w) if cols[x]]
    return xs[0], rows[0], xs[-1] - xs[0] + 1, rows[-1] - rows[0] + 1


def crop(data, w, box):
    """The box (x, y, w, h) of a BGRX grab w pixels wide, as packed BGRX."""
    bx, by, bw, bh = box
    stride = w * 4
    return b"".join(data[(by + y) * stride + bx * 4:(by + y) * stride + (bx + bw) * 4]
                    for y in range(bh))


def reference_argv(clip, frame, size, matrix, out):
    """ffmpeg writing frame number frame of clip (counted from 0, so no seek
    lands beside it), scaled to size (w, h) with lanczos, as raw BGRX into out.
    matrix: the colour matrix the players read the clip with (bt709 or bt601)."""
    w, h = size
    return ["ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y", "-i", clip,
            "-vf", f"select=eq(n\\,{frame}),"
                   f"scale={w}:{h}:flags=lanczos+accurate_rnd+full_chroma_int:in_color_matrix={matrix}",
            "-frames:v", "1", "-pix_fmt", "bgr0", "-f", "rawvideo", out]


def matrix_for(source_height):
    """The colour matrix a player reads a file that names none with: the HD
    one from 720 lines up, the SD one below."""
    return "bt709" if source_height >= 720 else "bt601"


def compare_argv(size, shown, reference):
    """ffmpeg comparing two raw BGRX pictures of size (w, h): SSIM and PSNR
    on its standard error."""
    raw = ["-f", "rawvideo", "-pix_fmt", "bgr0", "-s", f"{size[0]}x{size[1]}"]
    return ["ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "info", *raw, "-i", shown,
            *raw, "-i", reference,
            "-lavfi", "[0:v]split[a0][a1];[1:v]split[b0][b1];[a0][b0]ssim;[a1][b1]psnr",
            "-f", "null", "-"]


def parse_ssim(text):
    """The overall SSIM of ffmpeg's ssim filter summary ("SSIM ... All:0.98 (17.1)")."""
    m = re.search(r"\bSSIM\b.*?\bAll:([0-9.]+)", text)
    return float(m.group(1)) if m else None


def parse_psnr(text):
    """The average PSNR in dB of ffmpeg's psnr filter summary ("PSNR ... average:34.2 ...");
    inf (identical pictures) as float('inf')."""
    m = re.search(r"\bPSNR\b.*?\baverage:([0-9.]+|inf)\b", text)
    return float(m.group(1)) if m else None
