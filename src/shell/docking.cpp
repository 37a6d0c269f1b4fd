/*
 * Plain geometry for docking the control panel under the display window: proximity tests with
 * fixed pixel ranges, the panel's position while dragged, with snapping to the display's bottom,
 * and the picture's rectangle in full screen.
 */
#include "docking.h"

#include <cstdlib>

namespace docking {

namespace {
// Strict at both ends: with centre 400 and range 35, values 366 to 434 count, but 365 and 435 do
// not.
bool within(int value, int centre, int range)
{
    return centre - range < value && value < centre + range;
}
} // namespace

bool PanelFollowsDisplay(int displayBottom, int panelTop)
{
    return within(panelTop, displayBottom, 35);
}

void PanelPress(PanelDrag s, bool leftButton, QPoint pos)
{
    if (leftButton)
        s.dragging = true;
    s.snapped = false;
    s.downX = pos.x();
    s.downY = pos.y();
}

QPoint PanelMove(PanelDrag s, QPoint panelTopLeft, QPoint pos, int displayBottom)
{
    int left = panelTopLeft.x();
    int top = panelTopLeft.y();
    if (!s.snapped) {
        if (s.dragging)
            top += pos.y() - s.downY;
        // Within 14 pixels of the display's bottom, the top snaps onto it.
        if (within(top, displayBottom, 15)) {
            top = displayBottom;
            s.snapped = true;
        }
    }
    if (std::abs(pos.y() - s.downY) > 25)
        s.snapped = false;
    if (s.dragging)
        left += pos.x() - s.downX;
    return {left, top};
}

QPoint PanelRelease(PanelDrag s, QPoint panelTopLeft, int displayBottom, int displayLeft)
{
    s.dragging = false;
    QPoint at = panelTopLeft;
    if (within(at.y(), displayBottom, 35) && within(at.x(), displayLeft, 39))
        at.setX(displayLeft);
    return at;
}

QRect FullScreenRect(QSize window, bool band169)
{
    const int w = window.width();
    const int h = window.height();
    if (!band169)
        return {0, 0, w, h};
    // Integer division toward zero, as C++ does.
    const int bandHeight = w * 9 / 16;
    // A 1024x768 window gives a band of 576 rows starting at row 96.
    return {0, (h - bandHeight) / 2, w, bandHeight};
}

} // namespace docking
