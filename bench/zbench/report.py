"""The table of medians, the ratio to mpv and each target's verdict."""

import statistics

from .figures import scale, scale_growth


def fmt(v, digits=None):
    if digits is not None:
        return f"{v:.{digits}f}"
    if isinstance(v, int) or float(v).is_integer() and abs(v) >= 100:
        return f"{v:.0f}"
    if abs(v) >= 100:
        return f"{v:.0f}"
    if abs(v) >= 10:
        return f"{v:.1f}"
    return f"{v:.2f}"


def medians(results):
    """{(figure, program): [values]} -> {(figure, program): median}"""
    return {k: statistics.median(v) for k, v in results.items()}


def derive_scale(med, na, sizes, names):
    """Adds the growth from the two largest play lists to med (or its reason
    to na) and returns the derived figures."""
    sizes = sorted(sizes)
    if len(sizes) < 2:
        return []
    lo, hi = sizes[-2], sizes[-1]
    growth, per_entry = scale_growth(lo, hi)
    a, b = scale(lo), scale(hi)
    for p in names:
        t_lo, t_hi = med.get((a.first_plays, p)), med.get((b.first_plays, p))
        r_lo, r_hi = med.get((a.rss, p)), med.get((b.rss, p))
        if t_lo and t_hi:
            med[(growth, p)] = t_hi / t_lo
            med[(per_entry, p)] = (r_hi - r_lo) * 1024 / (hi - lo)
        else:
            reason = na.get((b.first_plays, p)) or na.get((a.first_plays, p), "missing")
            na[(growth, p)] = na[(per_entry, p)] = reason
    return [growth, per_entry]


# The column of the decoding floor: ffmpeg decoding and scaling the clip.
FLOOR = "floor"
# The floor with the picture converted to RGB as well: shown beside it, not a target.
RGB_FLOOR = "floor+rgb"
FLOORS = (FLOOR, RGB_FLOOR)


def target_cell(fig, med):
    """The target for ours, and whether the medians meet it."""
    if fig.target is None:
        return ""
    ok = fig.target.met(med.get((fig, "ours")), med.get((fig, "mpv")), med.get((fig, "vlc")),
                        med.get((fig, FLOOR)))
    return fig.target.text() + " " + ("" if ok is None else ("met" if ok else "MISSED"))


def _ratio_width(ref):
    return max(11, len("ours/" + ref) + 1)


def table_lines(figures, names, med):
    """names: the program columns, the floor's among them when it was run.
    Ours is set against mpv always, against VLC and the floors when they ran."""
    refs = ["mpv"] + [n for n in ("vlc",) + FLOORS if n in names]
    w0 = max(len(f.name) for f in figures) + 2
    head = (f"{'figure':<{w0}}" + "".join(f"{n:>10}" for n in names)
            + "".join(f"{'ours/' + r:>{_ratio_width(r)}}" for r in refs) + "  target")
    lines = [head, "-" * len(head)]
    for f in figures:
        row = f"{f.name:<{w0}}"
        for n in names:
            v = med.get((f, n))
            row += f"{fmt(v, f.digits):>10}" if v is not None else f"{'n/a':>10}"
        o = med.get((f, "ours"))
        for r in refs:
            m = med.get((f, r))
            row += f"{(f'{o / m:.{max(2, f.digits or 0)}f}' if o is not None and m else '-'):>{_ratio_width(r)}}"
        lines.append(row + f"  {target_cell(f, med)}")
    return lines


def na_lines(med, na):
    """Why figures are missing, one line per program and reason."""
    reasons = {}
    for (f, p), r in sorted(na.items(), key=lambda kv: (kv[0][0].name, kv[0][1])):
        if (f, p) not in med:
            reasons.setdefault((p, r), []).append(f)
    out = []
    for (p, r), fs in sorted(reasons.items()):
        scen = sorted({f.name.split(":")[0] for f in fs})
        out.append(f"n/a {p}: {r} ({', '.join(scen)})")
    return out


def missing(figures, names, med):
    """Figures that no program gave, or mpv (the reference every ratio needs)
    did not."""
    bad = [f.name for f in figures if not any((f, n) in med for n in names)]
    if "mpv" in names:
        bad += [f"{f.name} (mpv)" for f in figures
                if (f, "mpv") not in med and not f.mpv_optional and f.name not in bad]
    return bad


def values_lines(results):
    """Every launch's value, for a look at the spread behind each median."""
    return [f"{f.name} | {p} | " + " ".join(fmt(v, f.digits) for v in vs)
            for (f, p), vs in sorted(results.items(), key=lambda kv: (kv[0][0].name, kv[0][1]))]
