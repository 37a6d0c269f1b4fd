// Geometry for the windows' mouse handlers: when a dragged panel sticks to the
// display window above it, and where the picture goes in full screen. No
// widgets here, only numbers.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace docking {

// True when a panel whose top is at panelTop should move along with the
// display window: its top is less than 35 pixels from displayBottom (B below).
bool PanelFollowsDisplay(int displayBottom, int panelTop);

// The control panel's drag state (the panel's own fields).
struct PanelDrag
{
    bool &dragging;
    bool &snapped;
    int &downX;
    int &downY;
};

// A press at pos (in the panel's coordinates).
void PanelPress(PanelDrag s, bool leftButton, QPoint pos);
// A move to pos, pressed or not; returns the panel's new top-left. Closer
// than 15 pixels to B the panel jumps onto it and keeps that height while the
// pointer stays within 25 pixels, up or down, of where it went down.
QPoint PanelMove(PanelDrag s, QPoint panelTopLeft, QPoint pos, int displayBottom);
// The release: a panel let go near B and near the display's left edge takes
// that left edge too. Returns the panel's new top-left.
QPoint PanelRelease(PanelDrag s, QPoint panelTopLeft, int displayBottom, int displayLeft);

// Where the picture goes in a full-screen window of that size: all of it, or
// a 16:9 strip in its middle when band169 is set.
QRect FullScreenRect(QSize window, bool band169);

} // namespace docking
