"""RSS of running programs broken down by what is mapped: the toolkit, fonts,
the engine's libraries, the rest of the libraries, the program, anonymous
memory (the heaps and the engine's buffers) and memory shared with the X server.

    cd bench && python3 -m zbench.rssmap PID [PID ...]
"""

import collections
import re
import sys

GROUPS = (
    ("Qt", lambda path, base: "Qt6" in base or "/qt6/" in path),
    ("fonts", lambda path, base: base.endswith((".ttf", ".ttc", ".otf")) or "/fonts/" in path),
    ("ffmpeg libraries", lambda path, base: base.startswith(("libav", "libsw", "libpostproc"))),
    ("engine library", lambda path, base: base.startswith("libmpv")),
    ("program", lambda path, base: base in ("zantor-player", "mpv", "vlc", "ffplay")),
    ("shared with X", lambda path, base: base.startswith("SYSV") or "memfd:" in path),
)


def group(path):
    if not path:
        return "anonymous"
    if path.startswith("["):
        return "anonymous" if path in ("[heap]", "[stack]") or path.startswith("[anon") else "other"
    base = path.rsplit("/", 1)[-1]
    for name, test in GROUPS:
        if test(path, base):
            return name
    return "other libraries" if ".so" in base else "other files"


def breakdown(smaps_text):
    """{group: RSS in KiB} from the text of /proc/PID/smaps."""
    out = collections.Counter()
    path = ""
    for line in smaps_text.splitlines():
        if re.match(r"^[0-9a-f]+-[0-9a-f]+ ", line):
            parts = line.split(None, 5)
            path = parts[5].strip() if len(parts) > 5 else ""
        elif line.startswith("Rss:"):
            out[group(path)] += int(line.split()[1])
    return out


def main(pids):
    tables = []
    for pid in pids:
        with open(f"/proc/{pid}/smaps") as f:
            tables.append(breakdown(f.read()))
    names = sorted({g for t in tables for g in t}, key=lambda g: -tables[0].get(g, 0))
    print(f"{'':18}" + "".join(f"{p:>10}" for p in pids))
    for g in names:
        print(f"{g:18}" + "".join(f"{t.get(g, 0) / 1024:10.1f}" for t in tables))
    print(f"{'total MB':18}" + "".join(f"{sum(t.values()) / 1024:10.1f}" for t in tables))


if __name__ == "__main__":
    main(sys.argv[1:])
