#pragma once

// Layout arithmetic shared by every backend.

#include "Controls.h"

// value * numerator / denominator, rounded half away from zero, as the layout scaling wants.
constexpr int ScaleValue(int value, int numerator, int denominator)
{
    const long long product = static_cast<long long>(value) * numerator;
    const long long half = denominator / 2;
    return static_cast<int>(product >= 0 ? (product + half) / denominator
                                         : -((-product + half) / denominator));
}

// Scales edges rather than sizes, so that neighbouring controls stay exactly adjacent.
constexpr TRect ScaleRect(const TRect& rect, int numerator, int denominator)
{
    return {ScaleValue(rect.Left, numerator, denominator),
            ScaleValue(rect.Top, numerator, denominator),
            ScaleValue(rect.Right, numerator, denominator),
            ScaleValue(rect.Bottom, numerator, denominator)};
}

struct TPoint
{
    int X = 0;
    int Y = 0;
    bool operator==(const TPoint&) const = default;
};

// The top-left corner that centres a window of the given outer size on the desktop, the
// rectangle spanning all monitors, never left of or above the desktop's edge.
constexpr TPoint DesktopCenteredOrigin(const TRect& desktop, int outerWidth, int outerHeight)
{
    const int left = desktop.Left + desktop.Width() / 2 - outerWidth / 2;
    const int top = desktop.Top + desktop.Height() / 2 - outerHeight / 2;
    return {left < desktop.Left ? desktop.Left : left, top < desktop.Top ? desktop.Top : top};
}
