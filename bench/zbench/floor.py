"""The decoding floor: what no player can avoid on a clip, decoding it and
scaling the picture to the window, done by ffmpeg into a null output.  The
RGB floor converts the scaled picture to the 32-bit RGB that an output
drawing into an X window in software must hand the server as well."""

import os
import subprocess


def floor_argv(clip, seconds, threads, size=None, rgb=False):
    """ffmpeg decoding seconds of clip with threads decoder threads (0: as many
    as it picks for the cores) and, for a picture, scaling it to size (w, h),
    in the same pass to BGRX when rgb is set."""
    argv = ["ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error",
            "-threads", str(threads), "-i", clip, "-t", f"{seconds:g}"]
    if size:
        argv += ["-vf", f"scale={size[0]}:{size[1]}" + (",format=bgr0" if rgb else "")]
    return argv + ["-f", "null", "-"]


def cpu_of_run(argv, log):
    """Runs argv to its end; its CPU seconds (user + system, all its threads
    and children), from the kernel's account of the ended process.
    Raises RuntimeError when it fails."""
    with open(log, "wb") as out:
        proc = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT)
        _, status, usage = os.wait4(proc.pid, 0)
        proc.returncode = os.waitstatus_to_exitcode(status)
    if proc.returncode != 0:
        raise RuntimeError(f"{argv[0]} ended with code {proc.returncode} (see {log})")
    return usage.ru_utime + usage.ru_stime
