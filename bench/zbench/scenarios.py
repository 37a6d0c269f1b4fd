"""The scenarios: each launches one program, takes its figures and ends it."""

import os
import statistics
import subprocess
import sys
import time

from . import figures as F
from . import report
from .config import LOGS, OUT, WIN_H, WIN_W
from .floor import cpu_of_run, floor_argv
from .host import Xvfb, build, ensure_bench_user, ensure_deps, machine_line
from .logline import LogLines
from .media import make_media
from .ours import Ours
from .peers import Ffplay, Mpv, Vlc
from .picture import magenta_share, picture_rect, read_code
from .procstat import task_ns, tree_cpu, tree_hwm_mb, tree_ns, tree_pss_mb
from .programs import NotApplicable, Run
from .quality import (compare_argv, content_box, crop, matrix_for, parse_psnr, parse_ssim,
                      reference_argv)
from .seamless import Seamless
from .seamless import make_media as make_seamless_media
from .seeks import paused_targets, playing_targets


class Bench:
    def __init__(self, args):
        self.args = args
        self.results = {}       # (Figure, prog) -> list of values
        self.na = {}            # (Figure, prog) -> reason
        self.counter = 0
        self.known = {f for _, figs in F.table(args.scale) for f in figs}
        # The size ours scaled each clip's picture to (its engine window),
        # which the decoding floor scales to as well.
        self.shown = {}
        # Read before anything starts: a header that no longer declares the
        # lines fails here, not after minutes of runs.
        self.loglines = LogLines.load()
        # Its sound server starts with its first launch.
        self.seamless = Seamless(self, F)

    def record(self, fig, prog, value):
        if fig not in self.known:
            raise KeyError(f"{fig} is not in the table of figures (figures.table)")
        self.results.setdefault((fig, prog), []).append(value)

    def mark_na(self, fig, prog, reason):
        if (fig, prog) not in self.results:
            self.na[(fig, prog)] = reason

    def launch(self, prog, files, extra=(), cwd=None, tag="", env=None, argv=None,
               stdin=subprocess.DEVNULL):
        """Starts prog on files; env adds to its environment, argv replaces its command."""
        self.counter += 1
        log = os.path.join(LOGS, f"{self.counter:03d}-{tag}-{prog.name}.log")
        e = prog.env()
        e.update(env or {})
        return Run(prog, argv or prog.argv(files, extra), e, log, cwd, stdin=stdin)

    def wait_first_frame(self, run, timeout=15.0, interval=0.004):
        """Seconds from launch until the middle of the video window is magenta."""
        x = self.xvfb.x
        rect = None
        end = run.t0 + timeout
        polls = 0
        while time.monotonic() < end:
            polls += 1
            if polls % 25 == 0:
                rect = None       # the window may have moved or been re-created
            if not run.alive():
                raise NotApplicable(f"exited with code {run.proc.returncode} before a frame was shown")
            if rect is None:
                rect = run.prog.video_rect(x)
                if rect is None:
                    time.sleep(interval)
                    continue
                cx, cy = rect[0] + rect[2] // 2, rect[1] + rect[3] // 2
            if magenta_share(x.grab(cx - 32, cy - 24, 64, 48)) >= 0.5:
                seen = time.monotonic() - run.t0
                if run.prog.place(run):
                    rect = run.prog.video_rect(x)
                return seen, rect
            time.sleep(interval)
        raise NotApplicable(f"no frame shown within {timeout:.0f} s")

    def settle(self):
        # Let the previous program's teardown finish before the next one starts.
        time.sleep(0.3)

    # playback and video CD; the first-frame figure comes from the playback launches
    def sc_playback(self, prog, clip, tag, figs, first_frame=None, ours_clip=None, output=((), {})):
        """ours_clip: what ours plays in place of clip; output: extra arguments
        and environment that choose the picture output (gpu_output)."""
        dur = self.args.play_seconds
        if ours_clip and prog.name == "ours":
            clip = ours_clip
        run = self.launch(prog, [self.media[clip]], output[0], tag=tag, env=output[1])
        try:
            prog.attach(run)
            ff, _ = self.wait_first_frame(run)
            if first_frame:
                self.record(first_frame, prog.name, ff * 1000)
            c0, x0 = tree_cpu(run.proc.pid), self.xvfb.cpu()
            if prog.name == "ours":
                rect = prog.video_rect(self.xvfb.x)
                if rect:
                    self.shown[figs] = tuple(rect[2:4])
            time.sleep(dur)
            if not run.alive():
                raise NotApplicable("exited while playing")
            c1, x1 = tree_cpu(run.proc.pid), self.xvfb.cpu()
            rss, pss = tree_hwm_mb(run.proc.pid), tree_pss_mb(run.proc.pid)
            dropped = prog.dropped(run)
        finally:
            run.stop()
        after = prog.dropped_after_stop(run)
        if after is not None:
            dropped = after
        self.record(figs.cpu, prog.name, c1 - c0)
        self.record(figs.xvfb, prog.name, x1 - x0)
        self.record(figs.rss, prog.name, rss)
        self.record(figs.pss, prog.name, pss)
        if dropped is None:
            self.mark_na(figs.dropped, prog.name, "not observable from outside")
        else:
            self.record(figs.dropped, prog.name, dropped)

    def sc_videocd_image(self, prog):
        # Ours is given the image alone and plays its track as the disc key
        # would, from the raw sectors; mpv plays the same track as a file. The
        # other players read no images: their file figures are in "videocd".
        if prog.name not in ("ours", "mpv"):
            raise NotApplicable("plays no disc image; the track as a file is in the video CD row")
        self.sc_playback(prog, "vcd", "video CD image", F.VIDEO_CD_IMAGE, ours_clip="vcd_image")

    def sc_audio_cd_image(self, prog):
        # Ours is given the image alone and plays its first track as the disc
        # key would, through its CD audio device; mpv, which reads no image,
        # plays the same samples as a WAV file. Both play sound only.
        if prog.name not in ("ours", "mpv"):
            raise NotApplicable("plays no audio CD image; mpv's WAV file is the reference")
        clip = "audiocd_image" if prog.name == "ours" else "audiocd_wav"
        cpu, rss, pss = self._play_sound(prog, clip, "audio CD image")
        cpu_fig, rss_fig, pss_fig = F.AUDIO_CD_IMAGE
        self.record(cpu_fig, prog.name, cpu)
        self.record(rss_fig, prog.name, rss)
        self.record(pss_fig, prog.name, pss)

    def _play_sound(self, prog, clip, tag, idle=None):
        """(CPU seconds, peak RSS, PSS) of playing clip, sound only, for the
        play window from 1.5 s after the launch (past the first reads, the
        lyrics read and drawn); with idle, then paused and measured as the
        idle scenario is."""
        run = self.launch(prog, [self.media[clip]], tag=tag)
        try:
            prog.attach(run)
            time.sleep(1.5)
            if not run.alive():
                raise NotApplicable("exited before playing")
            c0 = tree_cpu(run.proc.pid)
            time.sleep(self.args.play_seconds)
            if not run.alive():
                raise NotApplicable("exited while playing")
            c1 = tree_cpu(run.proc.pid)
            rss, pss = tree_hwm_mb(run.proc.pid), tree_pss_mb(run.proc.pid)
            if idle:
                if not prog.pause(run):
                    raise NotApplicable("could not pause")
                time.sleep(1.0)
                self._idle_measure(run, idle)
        finally:
            run.stop()
        return c1 - c0, rss, pss

    def sc_lyrics(self, prog):
        # Ours shows the lyrics in its display; mpv plays the same files (it
        # shows a lyrics file only over a video). VLC and ffplay add nothing.
        if prog.name not in ("ours", "mpv"):
            raise NotApplicable("shows no lyrics; the sound file alone is mpv's row")
        plain = self._play_sound(prog, "song", "sound")[0]
        sung = self._play_sound(prog, "song_lyrics", "sound lyrics", F.IDLE_LYRICS)[0]
        self.record(F.SOUND, prog.name, plain)
        self.record(F.SOUND_LYRICS, prog.name, sung)
        if prog.name == "ours":
            self.record(F.LYRICS_COST, prog.name, (sung - plain) * 10 / self.args.play_seconds)

    # The frame of the quality figure: mid-way between two of the HD clip's
    # keyframes, so it is decoded from others.  Every clip is made at 25 fps.
    PICTURE_AT, PICTURE_FPS = 5.0, 25
    # clip, its picture's height (which decides its colour matrix), figures
    PICTURE_CLIPS = (("hd", 1080, F.PICTURE_HD), ("vcd", 288, F.PICTURE_VCD))

    def _still(self, run, rect, before=None, timeout=5.0):
        """A grab of rect once it differs from before (when given) and has
        stayed the same for 0.3 s: the frame asked for, fully drawn."""
        x = self.xvfb.x
        end = time.monotonic() + timeout
        last = None
        while time.monotonic() < end:
            if not run.alive():
                raise NotApplicable("exited before the frame was shown")
            now = x.grab(*rect)
            if now != before and now == last:
                return now
            last = now if now != before else None
            time.sleep(0.3)
        raise NotApplicable("the chosen frame was not shown still")

    def sc_picture(self, prog):
        # Ours: its media device, opened paused (bench/seekprobe), given an
        # exact seek; mpv: opened paused at the same time.  VLC and ffplay
        # cannot be put on a chosen frame while paused from outside.
        if prog.name not in ("ours", "mpv"):
            raise NotApplicable("cannot be shown a chosen frame while paused from outside")
        for clip, height, figs in self.PICTURE_CLIPS:
            self._picture(prog, clip, height, figs)
            self.settle()

    def _picture(self, prog, clip, height, figs, output=((), {})):
        """The picture figures of one clip; output as in sc_playback."""
        ssim_fig, psnr_fig = figs
        extra, env = output
        if prog.name == "ours":
            run = prog.seek_launch(self, [self.media[clip]], env=env)
        else:
            run = self.launch(prog, [self.media[clip]],
                              ("--pause", f"--start={self.PICTURE_AT:g}", *extra), tag="picture",
                              env=env)
        try:
            prog.attach(run)
            _, rect = self.wait_first_frame(run)
            before = None
            if prog.name == "ours":
                time.sleep(0.3)
                before = self.xvfb.x.grab(*rect)
                prog.seek(run, self.PICTURE_AT, 0)
            data = self._still(run, rect, before)
        finally:
            run.stop()
        ssim, psnr = self._compare(prog, clip, matrix_for(height), data, rect[3])
        self.record(ssim_fig, prog.name, ssim)
        self.record(psnr_fig, prog.name, psnr)

    def sc_gpu(self, prog):
        # The engine's OpenGL output on the software renderer, ours against
        # mpv with the same output: the HD clip played, and its paused frame.
        output = prog.gpu_output()    # NotApplicable where it has none
        self.sc_playback(prog, "hd", "playback-gpu", F.PLAYBACK_GPU, output=output)
        self.settle()
        self._picture(prog, "hd", 1080, F.PICTURE_HD_GPU, output)

    def _compare(self, prog, clip, matrix, data, h):
        """(SSIM, PSNR) of a grab against the clip's frame scaled with lanczos
        to the size it was shown at; both pictures are kept in the logs."""
        w = len(data) // 4 // h
        box = content_box(data, w, h)
        if box is None:
            raise NotApplicable("the grab is black")
        size = box[2:]
        stem = os.path.join(LOGS, f"picture-{clip}-{prog.name}-{self.counter:03d}-{size[0]}x{size[1]}")
        with open(stem + ".shown.bgr0", "wb") as f:
            f.write(crop(data, w, box))
        frame = round(self.PICTURE_AT * self.PICTURE_FPS)
        subprocess.run(reference_argv(self.media[clip], frame, size, matrix, stem + ".lanczos.bgr0"),
                       check=True)
        out = subprocess.run(compare_argv(size, stem + ".shown.bgr0", stem + ".lanczos.bgr0"),
                             capture_output=True, text=True).stderr
        ssim, psnr = parse_ssim(out), parse_psnr(out)
        if ssim is None or psnr is None:
            raise NotApplicable("ffmpeg gave no SSIM or PSNR")
        return ssim, psnr

    def sc_startup(self, prog):
        run = self.launch(prog, [], prog.startup_extra(), tag="startup")
        try:
            end = run.t0 + 15
            while time.monotonic() < end:
                if not run.alive():
                    raise NotApplicable(f"exited with code {run.proc.returncode} without mapping its windows")
                if prog.windows_up(self.xvfb.x):
                    self.record(F.START_UP, prog.name, (time.monotonic() - run.t0) * 1000)
                    return
                time.sleep(0.002)
            raise NotApplicable("windows not mapped within 15 s")
        finally:
            run.stop()

    def _idle_measure(self, run, figs):
        # Idle costs a few ms a second: the scheduler's nanosecond count is
        # read rather than the 10 ms ticks of /proc/PID/stat.
        secs = self.args.idle_seconds
        c0, x0 = tree_ns(run.proc.pid), task_ns(self.xvfb.proc.pid)
        time.sleep(secs)
        if not run.alive():
            raise NotApplicable("exited while idle")
        c1, x1 = tree_ns(run.proc.pid), task_ns(self.xvfb.proc.pid)
        self.record(figs.cpu, run.prog.name, (c1 - c0) / 1e6 / secs)
        self.record(figs.xvfb, run.prog.name, (x1 - x0) / 1e6 / secs)

    def sc_idle(self, prog):
        if prog.pause_reason:
            raise NotApplicable(prog.pause_reason)
        run = self.launch(prog, [self.media["seek"]], tag="idle")
        try:
            prog.attach(run)
            self.wait_first_frame(run)
            if not prog.pause(run):
                raise NotApplicable("could not pause")
            time.sleep(1.0)
            self._idle_measure(run, F.IDLE_PAUSED)
        finally:
            run.stop()

    def sc_idle_end(self, prog):
        run = self.launch(prog, [self.media["short"]], prog.idle_end_extra(), tag="idle-end")
        try:
            prog.attach(run)
            self.wait_first_frame(run)
            time.sleep(1.0 + 1.0)     # the clip lasts 1 s; then settle
            self._idle_measure(run, F.IDLE_AT_END)
        finally:
            run.stop()

    def sc_seek(self, prog):
        if prog.seek_reason:
            raise NotApplicable(prog.seek_reason)
        if prog.pause_reason:
            raise NotApplicable(prog.pause_reason)
        targets = paused_targets(self.args.seeks)
        run = prog.seek_launch(self, [self.media["seek"]])
        x = self.xvfb.x
        times = []
        try:
            prog.attach(run)
            _, rect = self.wait_first_frame(run)
            prog.pause_for_seek(run)
            time.sleep(0.5)
            rx, ry, rw, rh = rect
            for t in targets:
                before = x.grab(rx, ry, rw, rh)
                time.sleep(0.05)
                if x.grab(rx, ry, rw, rh) != before:
                    raise NotApplicable("picture not still while paused")
                t0 = time.monotonic()
                prog.seek(run, t, 60.0)
                while x.grab(rx, ry, rw, rh) == before:
                    if time.monotonic() - t0 > 3.0:
                        raise NotApplicable("no new frame shown within 3 s of a paused seek")
                    time.sleep(0.002)
                times.append((time.monotonic() - t0) * 1000)
                time.sleep(0.25)
        finally:
            run.stop()
        self.record(F.SEEK, prog.name, statistics.median(times))

    def sc_seek_playing(self, prog):
        if prog.seek_playing_reason:
            raise NotApplicable(prog.seek_playing_reason)
        x = self.xvfb.x
        run = self.launch(prog, prog.seek_playing_files(self.media["seek"]), tag="seek-playing")
        times, misses = [], 0
        try:
            prog.attach(run)
            self.wait_first_frame(run)
            end = time.monotonic() + 5
            code = None
            while code is None and time.monotonic() < end:
                rect = prog.video_rect(x)
                code = read_code(x, picture_rect(rect, fill=prog.fills_rect)) if rect else None
                time.sleep(0.02)
            if code is None:
                raise NotApplicable("the seek clip's second code is not visible")
            pic = picture_rect(rect, fill=prog.fills_rect)
            targets = playing_targets(self.args.seeks)
            for t in targets:
                sent = prog.seek_playing(run, t, lambda: read_code(x, pic))
                if sent is None:
                    raise NotApplicable("could not seek while playing")
                t0, want, cur = sent
                # Playing on would reach the target's second by itself if it
                # were the one shown or the next: such a seek proves nothing.
                # (The targets lie 6 s apart, so this should never happen.)
                # The second is read before the command goes out: a fast seek
                # may be on the screen by the time the command returns.
                if cur is not None and cur <= want <= cur + 1:
                    raise NotApplicable(f"target second {want} too near the playing one {cur}")
                while read_code(x, pic) != want:
                    if time.monotonic() - t0 > 3.0 or not run.alive():
                        break
                    time.sleep(0.002)
                else:
                    times.append((time.monotonic() - t0) * 1000)
                    with open(run.logpath + ".seeks", "a") as f:
                        f.write(f"{t:.2f} s (second {want}, from {cur}): {times[-1]:.1f} ms\n")
                    time.sleep(0.3)
                    continue
                misses += 1
                print(f"    {prog.name}: seek to {t:.2f} s not seen within 3 s "
                      f"(shows {read_code(x, pic)})", file=sys.stderr, flush=True)
        finally:
            run.stop()
        if len(times) < max(1, len(targets) * 3 // 4):
            raise NotApplicable(f"{misses} of {len(times) + misses} seeks while playing not seen")
        self.record(F.SEEK_PLAYING, prog.name, statistics.median(times))

    def sc_scale(self, prog, n):
        figs = F.scale(n)
        names = self.media["list"][:n]
        probe = prog.stall_probe(self.xvfb.display)
        pinger, env = probe if probe else (None, None)
        if pinger:
            pinger.start()
        run = self.launch(prog, names, cwd=self.media["list_dir"], tag=f"scale{n}", env=env)
        try:
            ff, _ = self.wait_first_frame(run, timeout=60)
            time.sleep(0.3)
            rss, pss = tree_hwm_mb(run.proc.pid), tree_pss_mb(run.proc.pid)
        finally:
            if pinger:
                pinger.stop()
            run.stop()
        self.record(figs.first_plays, prog.name, ff * 1000)
        self.record(figs.rss, prog.name, rss)
        self.record(figs.pss, prog.name, pss)
        stalls = (figs.stall_appending, figs.stall_first_open)
        if not pinger or not pinger.answers:
            for f in stalls:
                self.mark_na(f, prog.name, prog.ui_stall_reason if not pinger
                             else "the control panel never answered")
            return
        span = self.loglines.first_open(run.log_text())
        if span is None:
            for f in stalls:
                self.mark_na(f, prog.name, "the first open was not logged")
            return
        b0, b1 = span
        in_open = [(t1 - t0) * 1000 for t0, t1 in pinger.waits if t1 > b0 and t0 < b1 + 0.001]
        outside = [(t1 - t0) * 1000 for t0, t1 in pinger.waits if not (t1 > b0 and t0 < b1 + 0.001)]
        self.record(figs.stall_appending, prog.name, max(outside, default=0.0))
        if in_open:
            self.record(figs.stall_first_open, prog.name, max(in_open))

    def sc_seamless(self, prog):
        self.seamless.run(prog)

    def sc_floor(self, fig, clip, size_of):
        """The decoding floor of a playback scenario: ffmpeg decoding the clip
        for the playback window (and scaling its picture to the size ours
        showed it at) into a null output, as fast as it can, less the same
        run stopped at 0 s: its start-up and probing, which the players'
        figures leave out too.  With a picture, the RGB floor as well."""
        size = None
        if size_of is not None:
            size = self.shown.get(size_of, (WIN_W, WIN_H))
        self.floor_run(fig, clip, size, False, report.FLOOR)
        if size:
            self.floor_run(fig, clip, size, True, report.RGB_FLOOR)

    def floor_run(self, fig, clip, size, rgb, column):
        self.counter += 1
        log = os.path.join(LOGS, f"{self.counter:03d}-{column}-{clip}.log")
        cpu = {}
        try:
            for secs in (0, self.args.play_seconds):
                argv = floor_argv(self.media[clip], secs, self.args.floor_threads, size, rgb)
                cpu[secs] = cpu_of_run(argv, log)
        except (OSError, RuntimeError) as e:
            raise NotApplicable(str(e))
        with open(log, "a") as f:
            f.write(" ".join(argv) + "\n" + "".join(f"CPU of -t {k:g}: {v:.3f} s\n" for k, v in cpu.items()))
        self.record(fig, column, max(0.0, cpu[self.args.play_seconds] - cpu[0]))

    def floors(self):
        """Scenario name -> (figure, clip, figures whose shown size it takes)."""
        return {"playback": (F.PLAYBACK.cpu, "hd", F.PLAYBACK),
                "videocd": (F.VIDEO_CD.cpu, "vcd", F.VIDEO_CD),
                "videocd-image": (F.VIDEO_CD_IMAGE.cpu, "vcd", F.VIDEO_CD_IMAGE),
                "audiocd-image": (F.AUDIO_CD_IMAGE[0], "audiocd_wav", None)}

    # ------------------------------------------------------------------ run
    def runners(self):
        """Scenario name -> what runs it for one program."""
        r = {"playback": lambda p: self.sc_playback(p, "hd", "playback", F.PLAYBACK, F.FIRST_FRAME),
             "videocd": lambda p: self.sc_playback(p, "vcd", "video CD", F.VIDEO_CD),
             "videocd-image": self.sc_videocd_image,
             "audiocd-image": self.sc_audio_cd_image,
             "picture": self.sc_picture,
             "gpu": self.sc_gpu,
             "lyrics": self.sc_lyrics,
             "startup": self.sc_startup,
             "idle": self.sc_idle,
             "idle-end": self.sc_idle_end,
             "seek": self.sc_seek,
             "seek-playing": self.sc_seek_playing,
             "seamless": self.sc_seamless}
        for n in self.args.scale:
            r[f"scale{n}"] = (lambda n: lambda p: self.sc_scale(p, n))(n)
        return r

    def main(self):
        a = self.args
        if not F.select(F.table(a.scale), a.only):
            print(f"--only {a.only}: no such scenario", file=sys.stderr)
            return 2
        if not a.no_deps:
            ensure_deps()
        if not a.no_build:
            build()
        os.makedirs(LOGS, exist_ok=True)
        for f in os.listdir(LOGS):
            os.unlink(os.path.join(LOGS, f))
        self.media = make_media(a.scale)
        self.media["seamless"] = make_seamless_media()
        self.pw = ensure_bench_user()
        self.xvfb = Xvfb(self.pw)
        progs = [Ours(self), Mpv(self), Vlc(self), Ffplay(self)]
        if a.programs:
            progs = [p for p in progs if p.name in a.programs.split(",")]
        runners = self.runners()
        floors = self.floors()
        self.figures = []
        t_start = time.monotonic()
        try:
            for name, figs in F.select(F.table(a.scale), a.only):
                fn = runners[name]
                self.figures += figs
                t = time.monotonic()
                for rep in range(a.reps):
                    for p in progs:
                        try:
                            fn(p)
                        except NotApplicable as e:
                            print(f"  {name}, {p.name}: {e}", file=sys.stderr, flush=True)
                            for f in figs:
                                self.mark_na(f, p.name, str(e))
                        self.settle()
                    if name in floors:
                        try:
                            self.sc_floor(*floors[name])
                        except NotApplicable as e:
                            print(f"  {name}, floor: {e}", file=sys.stderr, flush=True)
                print(f"  {name}: {time.monotonic() - t:.1f} s", file=sys.stderr, flush=True)
        finally:
            self.seamless.stop()
            self.xvfb.stop()
        return self.report(progs, time.monotonic() - t_start)

    def report(self, progs, elapsed):
        a = self.args
        names = [p.name for p in progs]
        med = report.medians(self.results)
        figures = list(self.figures)
        if any(f.title.startswith("scale") for f in figures):
            figures += report.derive_scale(med, self.na, a.scale, names)
        print()
        print("machine:", machine_line())
        print(f"mode: {'quick (1 run each)' if a.quick else f'{a.reps} runs each, medians'}"
              f"; playback {a.play_seconds:g} s, idle {a.idle_seconds:g} s, "
              f"{a.seeks} seeks; elapsed {elapsed:.0f} s")
        columns = names + [c for c in report.FLOORS if any(p == c for _, p in med)]
        print("\n".join(report.table_lines(figures, columns, med)))
        print()
        with open(os.path.join(OUT, "last-run.txt"), "w") as out:
            out.write("".join(line + "\n" for line in report.values_lines(self.results)))
        for line in report.na_lines(med, self.na):
            print(line)
        bad = report.missing(figures, names, med)
        if bad:
            print("\nmissing figures: " + "; ".join(bad), file=sys.stderr)
            return 1
        return 0
