/*
 * Checks the integer arithmetic that places windows and boxes: scaling a value by a fraction,
 * scaling a rectangle edge by edge, and centring a window on a desktop. ScaleRect's expected edges
 * follow the rounding that the ScaleValue table fixes.
 */
#include "forms/Geometry.h"

#include <gtest/gtest.h>

namespace
{

// Exact halves move away from zero, so 3 * 3 / 2 = 4.5 gives 5 and -4.5 gives -5. Around a half,
// 19 / 13 = 1.46 gives 1 and 20 / 13 = 1.54 gives 2. The last two products reach 3,000,000,000 in
// size, beyond a 32-bit int, though the results fit.
TEST(ScaleValue, RoundsHalfAwayFromZero)
{
    const struct
    {
        int value;
        int numerator;
        int denominator;
        int expected;
    } cases[] = {
        {8, 13, 13, 8},
        {655, 16, 13, 806},
        {157, 16, 13, 193},
        {320, 16, 13, 394},
        {1, 1, 2, 1},
        {-1, 1, 2, -1},
        {3, 3, 2, 5},
        {-3, 3, 2, -5},
        {5, 1, 4, 1},
        {-5, 1, 4, -1},
        {7, 1, 4, 2},
        {-7, 1, 4, -2},
        {0, 26, 13, 0},
        {19, 1, 13, 1},
        {20, 1, 13, 2},
        {-19, 1, 13, -1},
        {-20, 1, 13, -2},
        {1'000'000, 3'000, 1'000, 3'000'000},
        {-1'000'000, 3'000, 1'000, -3'000'000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScaleValue(c.value, c.numerator, c.denominator), c.expected)
            << c.value << " * " << c.numerator << " / " << c.denominator;
}

TEST(ScaleRect, ScalesEdgesSoThatSizesFollowFromThem)
{
    // The two boxes' stored places at a text height of 16 for 13: the lower box comes out 184
    // high, not its stored height scaled alone (183), as its size follows from its edges.
    EXPECT_EQ(ScaleRect({8, 8, 663, 157}, 16, 13), (TRect{10, 10, 816, 193}));
    EXPECT_EQ(ScaleRect({8, 171, 663, 320}, 16, 13), (TRect{10, 210, 816, 394}));
    // Edges at -4.5 and 1.5 round to -5 and 2, so a width of 12 halves to 7 rather than 6.
    EXPECT_EQ(ScaleRect({-9, -3, 3, 9}, 1, 2), (TRect{-5, -2, 2, 5}));
}

// Boxes that share an edge, here x = 331 or y = 157, must still share it after scaling, with no
// gap or overlap. That holds as long as an edge's result depends only on its own coordinate and
// the scale.
TEST(ScaleRect, KeepsAdjacentBoxesAdjacentAtEveryScale)
{
    const TRect left{8, 8, 331, 157};
    const TRect right{331, 8, 663, 157};
    const TRect below{8, 157, 663, 320};
    for (int textHeight = 1; textHeight <= 60; ++textHeight)
    {
        const TRect scaledLeft = ScaleRect(left, textHeight, 13);
        const TRect scaledRight = ScaleRect(right, textHeight, 13);
        const TRect scaledBelow = ScaleRect(below, textHeight, 13);
        EXPECT_EQ(scaledLeft.Right, scaledRight.Left) << textHeight;
        EXPECT_EQ(scaledLeft.Bottom, scaledBelow.Top) << textHeight;
    }
}

TEST(DesktopCenteredOrigin, CentresOnTheWholeDesktopButNeverLeftOfOrAboveIt)
{
    // Desktop and window are halved separately, each dropping its remainder: 1280 / 2 - 687 / 2 is
    // 640 - 343 = 297, where halving the difference would give 296. The desktop's origin is then
    // added, and each axis is held at the desktop's left or top by itself: for the wider window
    // 100 + 320 - 350 = 70 becomes 100, while its top stays at 50 + 240 - 50 = 240.
    const struct
    {
        const char* what;
        TRect desktop;
        int width;
        int height;
        TPoint expected;
    } cases[] = {
        {"one monitor", {0, 0, 1280, 1024}, 687, 370, {297, 327}},
        {"odd desktop, even window", {0, 0, 1365, 767}, 100, 100, {632, 333}},
        {"odd window: each half drops its remainder", {0, 0, 1280, 1024}, 101, 51, {590, 487}},
        {"a monitor left of and above the main one",
         {-1920, -200, 1920, 1080},
         800,
         600,
         {-400, 140}},
        {"a desktop wholly at negative coordinates", {-1280, -1024, 0, 0}, 640, 480, {-960, -752}},
        {"exactly the desktop's size", {0, 0, 800, 600}, 800, 600, {0, 0}},
        {"larger than the desktop", {0, 0, 640, 480}, 800, 600, {0, 0}},
        {"larger than a desktop at negative coordinates",
         {-1280, -1024, 0, 0},
         2000,
         1500,
         {-1280, -1024}},
        {"wider only", {100, 50, 740, 530}, 700, 100, {100, 240}},
        {"taller only", {100, 50, 740, 530}, 100, 500, {370, 50}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DesktopCenteredOrigin(c.desktop, c.width, c.height), c.expected) << c.what;
}

} // namespace
