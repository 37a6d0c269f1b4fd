// How the display screen and the control panel stick together while dragged,
// and the rectangles of the full-screen views. Pure arithmetic; the windows'
// mouse handlers call it.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace docking {

// The display screen's bottom edge B: the panel follows a moved display screen
// when its top lies within 35 pixels of B (exclusive).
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
// A move to pos, pressed or not; returns the panel's new top-left. Within 15
// pixels of B the panel snaps onto it and stays there vertically until the
// pointer has moved more than 25 pixels up or down from the press.
QPoint PanelMove(PanelDrag s, QPoint panelTopLeft, QPoint pos, int displayBottom);
// The release: near the display screen's bottom edge and left edge L, the left
// edges are lined up. Returns the panel's new top-left.
QPoint PanelRelease(PanelDrag s, QPoint panelTopLeft, int displayBottom, int displayLeft);

// The picture's rectangle in a full-screen window of the given size: the whole
// window, or the centred 16:9 band. Width and height as (x, y, w, h).
QRect FullScreenRect(QSize window, bool band169);

} // namespace docking
