"""Seek targets, drawn from a fixed seed so every program gets the same."""

import random

from .config import SEED
from .layout import SLIDER_TRAVEL, SLIDER_UNITS, SLIDER_UNITS_MAX, slider_value_at


def paused_targets(n):
    """n positions between 1 and 58 s, each more than 2 s from the previous."""
    rng = random.Random(SEED)
    targets, last = [], 0.0
    while len(targets) < n:
        t = round(rng.uniform(1.0, 58.0), 2)
        if abs(t - last) > 2.0:
            targets.append(t)
            last = t
    return targets


def playing_targets(n):
    """Seek targets for seeking while playing.

    Each is a position our position slider can reach (the value at a whole
    pixel of its travel, in 40 ms units, so a frame time), well inside its
    second whatever the exact length the engine reports, between 3 and
    52 s, and at least 6 s from the one before."""
    rng = random.Random(SEED)
    out, last = [], 0.0
    while len(out) < n:
        o = rng.randint(0, SLIDER_TRAVEL)
        t = slider_value_at(o, SLIDER_UNITS_MAX) / SLIDER_UNITS
        secs = {slider_value_at(o, SLIDER_UNITS_MAX + d) // SLIDER_UNITS for d in range(-10, 11)}
        if len(secs) == 1 and 0.15 <= t % 1 <= 0.85 and 3 <= t <= 52 and abs(t - last) >= 6:
            out.append(t)
            last = t
    return out
