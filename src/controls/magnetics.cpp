/*
 * Pure functions with no shared state, called once per step by the form's own move and resize
 * loops. Snap runs on each drag step, KeepRatio on each resize step, HitTest picks the border band
 * or caption under the pointer, and EdgeOfHitCode turns that code into the resize edge. AspectOf
 * and HeightForRatio keep the ratio settings consistent, and TruncToInt clamps their quotients
 * into int.
 */
#include "controls/magnetics.h"

#include <climits>
#include <cmath>

namespace magnetics {

namespace {

// Truncates toward zero into an int. A tiny ratio can give a quotient past the
// int range, which a plain cast would turn into undefined behaviour: clamp it.
int TruncToInt(long double v)
{
    // A NaN quotient, which a NaN ratio produces, gives 0.
    if (std::isnan(v))
        return 0;
    if (v >= static_cast<long double>(INT_MAX))
        return INT_MAX;
    if (v <= static_cast<long double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(std::trunc(v));
}

// Both bounds are exclusive: with Min -5 and Max 10, gaps -4 to 9 snap, but -5 and 10 do not.
bool Within(int min, int gap, int max)
{
    return min < gap && gap < max;
}

} // namespace

int EdgeOfHitCode(int hitCode)
{
    switch (hitCode) {
    case HTLEFT:
        return WMSZ_LEFT;
    case HTRIGHT:
        return WMSZ_RIGHT;
    case HTTOP:
        return WMSZ_TOP;
    case HTTOPLEFT:
        return WMSZ_TOPLEFT;
    case HTTOPRIGHT:
        return WMSZ_TOPRIGHT;
    case HTBOTTOM:
        return WMSZ_BOTTOM;
    case HTBOTTOMLEFT:
        return WMSZ_BOTTOMLEFT;
    case HTBOTTOMRIGHT:
        return WMSZ_BOTTOMRIGHT;
    default:
        return 0;
    }
}

Rect Snap(Rect r, QSize form, QSize screen, const Margins &m, bool alwaysOnScreen)
{
    const int fw = form.width();
    const int fh = form.height();
    const int sw = screen.width();
    const int sh = screen.height();
    const bool en = m.Enabled;

    // Each snap moves the whole window and keeps its size: Left 7 with form width 300 gives Left 0
    // and Right 300.
    if ((en && Within(m.LeftMin, r.Left, m.LeftMax)) || (alwaysOnScreen && r.Left < 0)) {
        r.Left = 0;
        r.Right = fw;
    }
    if ((en && Within(m.TopMin, r.Top, m.TopMax)) || (alwaysOnScreen && r.Top < 0)) {
        r.Top = 0;
        r.Bottom = fh;
    }
    // The gap is measured inward from the screen's bottom: screen height 1080 and Bottom 1075 give
    // a gap of 5, which snaps.
    if ((en && Within(m.BottomMin, sh - r.Bottom, m.BottomMax)) ||
        (alwaysOnScreen && r.Bottom > sh)) {
        r.Bottom = sh;
        r.Top = sh - fh;
    }
    // Right is tested last, so with AlwaysOnScreen a form wider than the screen ends flush right
    // with Left negative.
    if ((en && Within(m.RightMin, sw - r.Right, m.RightMax)) || (alwaysOnScreen && r.Right > sw)) {
        r.Right = sw;
        r.Left = sw - fw;
    }
    return r;
}

Rect KeepRatio(int edge, Rect r, bool ratioEnabled, float aspectRatio)
{
    if (!ratioEnabled || aspectRatio == 0)
        return r;
    // Height 300 at ratio 1.5 gives width 450; a right corner then sets Right = Left + 450.
    const long double h = static_cast<long double>(r.Bottom) - r.Top;
    const int w = TruncToInt(h * static_cast<long double>(aspectRatio));
    switch (edge) {
    case WMSZ_BOTTOMRIGHT:
    case WMSZ_TOPRIGHT:
        r.Right = r.Left + w;
        break;
    case WMSZ_BOTTOMLEFT:
    case WMSZ_TOPLEFT:
        r.Left = r.Right - w;
        break;
    default:
        break;
    }
    return r;
}

int HitTest(QPoint client, QSize clientSize, int startCode, bool resizeEnabled, int borderWidth,
            bool alwaysMoveable)
{
    int code = startCode;
    if (resizeEnabled) {
        const int x = client.x();
        const int y = client.y();
        const int b = borderWidth;
        const bool nearLeft = x < b;
        const bool nearTop = y < b;
        const bool nearRight = x >= clientSize.width() - b;
        // One pixel narrower than the other three bands.
        const bool nearBottom = y > clientSize.height() - b;
        if (nearLeft)
            code = nearTop ? HTTOPLEFT : nearBottom ? HTBOTTOMLEFT : HTLEFT;
        else if (nearRight)
            code = nearTop ? HTTOPRIGHT : nearBottom ? HTBOTTOMRIGHT : HTRIGHT;
        else if (nearTop)
            code = HTTOP;
        else if (nearBottom)
            code = HTBOTTOM;
    }
    // Only a press that no band claimed becomes a caption drag.
    if (code == HTCLIENT && alwaysMoveable)
        code = HTCAPTION;
    return code;
}

float AspectOf(int width, int height)
{
    if (height == 0)
        return 0;
    return static_cast<float>(static_cast<long double>(width) / height);
}

int HeightForRatio(float aspectRatio)
{
    if (aspectRatio == 0)
        return 0;
    // Ratio 1.5 gives 66.67, truncated to 66.
    return TruncToInt(100.0L / static_cast<long double>(aspectRatio));
}

} // namespace magnetics
