"""CPU and memory of a process tree, read from /proc."""

import os
import re

CLK = os.sysconf("SC_CLK_TCK")


def parse_stat(text):
    """The fields of /proc/PID/stat the benchmark uses.  The command name may
    hold blanks and parentheses, so fields are counted from its last ')'."""
    fields = text[text.rfind(")") + 2:].split()
    return {"ppid": int(fields[1]), "utime": int(fields[11]), "stime": int(fields[12]),
            "cutime": int(fields[13]), "cstime": int(fields[14])}


def parse_hwm_kb(text):
    """VmHWM of a /proc/PID/status text in kB (0 when absent)."""
    m = re.search(r"^VmHWM:\s+(\d+) kB", text, re.M)
    return int(m.group(1)) if m else 0


def parse_pss_kb(text):
    """Pss of a /proc/PID/smaps_rollup text in kB (0 when absent): the
    process's share of its memory, each shared page divided among the
    processes that map it."""
    m = re.search(r"^Pss:\s+(\d+) kB", text, re.M)
    return int(m.group(1)) if m else 0


def proc_stat(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            return parse_stat(f.read())
    except OSError:
        return None


def tree(pid):
    kids = {}
    for d in os.listdir("/proc"):
        if d.isdigit():
            st = proc_stat(int(d))
            if st:
                kids.setdefault(st["ppid"], []).append(int(d))
    out, todo = [], [pid]
    while todo:
        p = todo.pop()
        out.append(p)
        todo.extend(kids.get(p, []))
    return out


def tree_cpu(pid):
    """CPU seconds (user+system) of a process tree, reaped children included."""
    total = 0
    for p in tree(pid):
        st = proc_stat(p)
        if st:
            total += st["utime"] + st["stime"] + st["cutime"] + st["cstime"]
    return total / CLK


def tree_hwm_mb(pid):
    total = 0
    for p in tree(pid):
        try:
            with open(f"/proc/{p}/status") as f:
                total += parse_hwm_kb(f.read())
        except OSError:
            pass
    return total / 1024


def tree_pss_mb(pid):
    """PSS of a process tree now (there is no peak PSS), in MB."""
    total = 0
    for p in tree(pid):
        try:
            with open(f"/proc/{p}/smaps_rollup") as f:
                total += parse_pss_kb(f.read())
        except OSError:
            pass
    return total / 1024


def task_ns(pid):
    """Nanoseconds on the CPU of a process's live threads (schedstat)."""
    total = 0
    try:
        tasks = os.listdir(f"/proc/{pid}/task")
    except OSError:
        return 0
    for t in tasks:
        try:
            with open(f"/proc/{pid}/task/{t}/schedstat") as f:
                total += int(f.read().split()[0])
        except (OSError, ValueError, IndexError):
            pass
    return total


def tree_ns(pid):
    return sum(task_ns(p) for p in tree(pid))


def cpu_of(pid):
    st = proc_stat(pid)
    return (st["utime"] + st["stime"]) / CLK if st else 0.0
