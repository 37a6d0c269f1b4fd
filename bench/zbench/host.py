"""The machine: packages, the release build, the bench user and the X server."""

import os
import platform
import pwd
import re
import shutil
import subprocess
import time

from .config import BENCH_USER, BUILD, ROOT, SCREEN_H, SCREEN_W, TMP
from .procstat import cpu_of
from .xclient import X


def sh(cmd, **kw):
    return subprocess.run(cmd, shell=isinstance(cmd, str), check=True, **kw)


def ensure_deps():
    sh([os.path.join(ROOT, "scripts", "install-deps.sh"), "--bench"])


def build():
    # Through ccache where it is installed, as the test build is.
    launcher, env = [], os.environ.copy()
    if shutil.which("ccache"):
        launcher = ["-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"]
        env.update(CCACHE_BASEDIR=ROOT, CCACHE_NOHASHDIR="1")
    sh(["cmake", "-S", ROOT, "-B", BUILD, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
        "-DZANTOR_TESTS=OFF", "-DZANTOR_BENCH_TOOLS=ON"] + launcher, stdout=subprocess.DEVNULL,
       env=env)
    sh(["cmake", "--build", BUILD], env=env)


def ensure_bench_user():
    try:
        pw = pwd.getpwnam(BENCH_USER)
    except KeyError:
        sh(["useradd", "--create-home", "--shell", "/usr/sbin/nologin", BENCH_USER])
        pw = pwd.getpwnam(BENCH_USER)
    return pw


def machine_line():
    cpu = "?"
    with open("/proc/cpuinfo") as f:
        m = re.search(r"^model name\s*:\s*(.*)$", f.read(), re.M)
        cpu = m.group(1).strip() if m else cpu
    with open("/proc/meminfo") as f:
        mem = int(re.search(r"MemTotal:\s+(\d+)", f.read()).group(1)) / 1024 / 1024

    def ver(pkg):
        r = subprocess.run(["dpkg-query", "-W", "-f=${Version}", pkg], capture_output=True, text=True)
        return r.stdout.strip() or "?"
    return (f"{cpu}, {os.cpu_count()} cores, {mem:.1f} GiB, Linux {platform.release()}; "
            f"mpv {ver('mpv')}, libmpv {ver('libmpv2')}, vlc {ver('vlc-bin')}, "
            f"ffmpeg {ver('ffmpeg')}, Qt {ver('libqt6core6')}")


class Xvfb:
    def __init__(self, pw):
        os.makedirs(TMP, exist_ok=True)
        os.chmod(TMP, 0o755)
        # A number below 10, as a desktop has: the engine counts :10 and above
        # as remote (forwarded over SSH) and then draws without shared memory.
        n = 5
        while os.path.exists(f"/tmp/.X11-unix/X{n}") or os.path.exists(f"/tmp/.X{n}-lock"):
            n += 1
        self.display = f":{n}"
        self.auth = os.path.join(TMP, "Xauthority")
        cookie = os.urandom(16).hex()
        if os.path.exists(self.auth):
            os.unlink(self.auth)
        open(self.auth, "wb").close()
        sh(["xauth", "-q", "-f", self.auth, "add", self.display, ".", cookie])
        os.chown(self.auth, pw.pw_uid, pw.pw_gid)   # the bench user reads the cookie
        os.chmod(self.auth, 0o644)                   # and so does root
        self.proc = subprocess.Popen(["Xvfb", self.display, "-screen", "0",
                                      f"{SCREEN_W}x{SCREEN_H}x24", "-auth", self.auth,
                                      "-nolisten", "tcp", "-noreset"],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.environ["XAUTHORITY"] = self.auth
        for _ in range(200):
            if os.path.exists(f"/tmp/.X11-unix/X{n}"):
                try:
                    self.x = X(self.display)
                    return
                except RuntimeError:
                    pass
            time.sleep(0.05)
        raise RuntimeError("Xvfb did not start")

    def cpu(self):
        return cpu_of(self.proc.pid)

    def stop(self):
        self.proc.terminate()
        try:
            self.proc.wait(5)
        except subprocess.TimeoutExpired:
            self.proc.kill()
        shutil.rmtree(TMP, ignore_errors=True)
