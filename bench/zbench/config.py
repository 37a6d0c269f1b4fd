"""Paths, the virtual screen and where every program's window goes."""

import os

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.join(ROOT, "bench", "out")
MEDIA = os.path.join(OUT, "media")
LOGS = os.path.join(OUT, "logs")
# Sockets, runtime dirs and the X cookie, one directory per run (short paths):
# two runs at once (a CI run beside a manual one) must not share a cookie file.
TMP = f"/tmp/zantor-bench.{os.getpid()}"
BUILD = os.path.join(ROOT, "build-release")
BIN = os.path.join(BUILD, "zantor-player")
# The player's media device without its control panel (bench/seekprobe), for
# the paused seek that the panel itself does not offer.
PROBE = os.path.join(BUILD, "zantor-seekprobe")
# The header that declares the log lines the benchmark parses.
LOGLINE_HEADER = os.path.join(ROOT, "src", "platform", "mci", "mcilog.h")

SCREEN_W, SCREEN_H = 1024, 768
# Where our player puts its display window on a 1024x768 screen; the peers are
# given the same place and size so every window covers the same pixels.
WIN_X, WIN_Y, WIN_W, WIN_H = 213, 95, 598, 468
BENCH_USER = "bench"
SEED = 4
SCALE_SIZES = (100, 1000, 10000)
