// The arithmetic of the media button bar: how wide its buttons are, how its
// size snaps to whole buttons, and which button a pointer column hits.
// Neighbouring buttons share their border column, so n buttons of width w
// take n * (w - 1) + 1 pixels.
#pragma once

#include <array>
#include <cstddef>

namespace mediabar {

// The width of one button on a bar `width` wide holding `count` buttons.
constexpr int ButtonWidthFor(int width, int count)
{
    return (width - 1) / count + 1;
}

constexpr int BarWidthFor(int count, int buttonWidth)
{
    return count * (buttonWidth - 1) + 1;
}

struct BarFit
{
    int buttonWidth = 0;
    int width = 0;
    int height = 0;
};

// The size a bar of `count` buttons takes when it is given width x height:
// the width rounded down to whole buttons, both raised to what the smallest
// buttons (minX x minY) need.
constexpr BarFit FitBar(int count, int minX, int minY, int width, int height)
{
    BarFit fit;
    fit.buttonWidth = ButtonWidthFor(width, count);
    const int minWidth = BarWidthFor(count, minX);
    fit.width = BarWidthFor(count, fit.buttonWidth);
    if (fit.width < minWidth)
        fit.width = minWidth;
    fit.height = height < minY ? minY : height;
    return fit;
}

struct Hit
{
    int button = -1; // -1: no visible button there
    int left = 0;    // the hit button's left column
};

// The first visible button whose columns left..left + buttonWidth (both ends
// included) hold x: on a shared border column the left-hand button wins.
template <std::size_t N>
constexpr Hit HitButton(const std::array<bool, N> &visible, int buttonWidth, int x)
{
    int left = 0;
    for (std::size_t b = 0; b < N; ++b) {
        if (!visible[b])
            continue;
        if (left <= x && x <= left + buttonWidth)
            return {int(b), left};
        left += buttonWidth - 1;
    }
    return {};
}

} // namespace mediabar
