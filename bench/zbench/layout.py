"""Our control panel's pixels that the benchmark clicks and drags.

An offscreen test of the player pins these positions; change them only
together with it.
"""

from .media import SEEK_SECONDS

OURS_DISPLAY = "Zantor媒体播放器（3.0版）"
OURS_PANEL = "控制面板"

# How to drive our player through the X server.  None means the build has no
# such control yet and the scenarios that need it report n/a.
# 'pause': ("click", x, y) relative to the control panel window "控制面板",
#          or ("key", "space") sent to the focused display window.
OURS_CONTROLS = {
    # The pause key: third transport key on the key strip (309, 65) of the panel.
    "pause": ("click", 309 + 35 + 17, 65 + 1 + 14),
    # The next key: the fourth.
    "next": ("click", 309 + 103 + 17, 65 + 1 + 14),
}

# The position slider Slider3 of the control panel (src/shell/MB001.cpp and
# src/packs/slider.h): a child of Panel10 at (459, 44) in the panel, itself at (-5, -6) inside Panel10, 136 x 27.  Its
# range is 0 .. Length, in 40 ms units (25 a second).  The thumb is 10 x 14 at
# the vertical middle; its left edge lies at MARGIN + offset, offset in
# 0 .. travel (= width - 2 MARGIN - 10).
SLIDER_X, SLIDER_Y, SLIDER_W, SLIDER_H = 459 - 5, 44 - 6, 136, 27
SLIDER_MARGIN, THUMB_W, THUMB_H = 6, 10, 14
SLIDER_TRAVEL = SLIDER_W - 2 * SLIDER_MARGIN - THUMB_W
SLIDER_UNITS = 25
SLIDER_UNITS_MAX = SEEK_SECONDS * SLIDER_UNITS   # Slider3's maximum on the seek clip


def slider_value_at(offset, maximum, travel=SLIDER_TRAVEL):
    """slidergeom::valueAtOffset for a range 0 .. maximum."""
    offset = max(0, min(offset, travel))
    return int(offset / travel * maximum + 0.5)
