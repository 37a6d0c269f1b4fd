// The arithmetic of the magnetic window: snapping a dragged window to the
// screen's edges, keeping a corner resize at an aspect ratio, and telling
// which part of a borderless window the pointer is over.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace magnetics {

// A rectangle as the move and size rules see it: right and bottom are one past
// the last pixel, so Right - Left is the width. QRect's right() is width - 1;
// FromQRect and ToQRect do that conversion and nothing else.
struct Rect
{
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    friend bool operator==(const Rect &, const Rect &) = default;
};

inline Rect FromQRect(const QRect &r)
{
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

inline QRect ToQRect(const Rect &r)
{
    return QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
}

// Hit codes, with the values a window system's hit test uses.
enum HitCode {
    HTCLIENT = 1,
    HTCAPTION = 2,
    HTLEFT = 10,
    HTRIGHT = 11,
    HTTOP = 12,
    HTTOPLEFT = 13,
    HTTOPRIGHT = 14,
    HTBOTTOM = 15,
    HTBOTTOMLEFT = 16,
    HTBOTTOMRIGHT = 17,
};

// The edge or corner being dragged in a resize.
enum SizeEdge {
    WMSZ_LEFT = 1,
    WMSZ_RIGHT = 2,
    WMSZ_TOP = 3,
    WMSZ_TOPLEFT = 4,
    WMSZ_TOPRIGHT = 5,
    WMSZ_BOTTOM = 6,
    WMSZ_BOTTOMLEFT = 7,
    WMSZ_BOTTOMRIGHT = 8,
};

// The resize edge that a border hit code drags, or 0 for any other code.
int EdgeOfHitCode(int hitCode);

// Snap bands: an edge snaps when Min < gap < Max, the gap being how far the
// window's edge lies inside the screen's same edge.
struct Margins
{
    bool Enabled = true;
    int LeftMin = -5, LeftMax = 10;
    int RightMin = -5, RightMax = 10;
    int TopMin = -5, TopMax = 10;
    int BottomMin = -5, BottomMax = 10;
};

// One step of a window drag: the proposed rectangle as the snapping bands and
// AlwaysOnScreen leave it. Edges are tested left, top, bottom, right, each on
// the rectangle as the previous test left it, so right and bottom win.
Rect Snap(Rect proposed, QSize form, QSize screen, const Margins &margins, bool alwaysOnScreen);

// One step of a resize: with a ratio set, a dragged corner sets the width from
// the height; single edges and a zero or disabled ratio change nothing.
Rect KeepRatio(int edge, Rect proposed, bool ratioEnabled, float aspectRatio);

// Border band and caption: the code a press at `client` (form client
// coordinates) gets, starting from what the form itself would answer.
int HitTest(QPoint client, QSize clientSize, int startCode, bool resizeEnabled, int borderWidth,
            bool alwaysMoveable);

// The ratio settings' arithmetic: quotients in extended precision, stored in
// single precision; a zero divisor gives 0.
float AspectOf(int width, int height);
// The reference height for a ratio at width 100: 100 / r truncated toward zero.
int HeightForRatio(float aspectRatio);

} // namespace magnetics
