// What is in sight and how it scrolls, by GTK's view's pixels and the edit control's whole
// rows: 20 rows of 10 pixels in a view 55 pixels high.

#include "text/Viewport.h"

#include "text/TextBoxProfile.h"

#include <gtest/gtest.h>

namespace
{

Viewport ViewOf(const TextBoxProfile& profile)
{
    Viewport view(profile.scroll);
    view.SetRowHeight(10);
    view.SetHeight(55);
    view.SetRowCount(20);
    return view;
}

TEST(Viewport, ScrollsByPixelsAsGtksView)
{
    Viewport view = ViewOf(GtkTextViewProfile());
    EXPECT_EQ(view.Bar(), (ScrollBar{0, 200, 55, 0, 5.5, 45})) << "a step of a tenth of the view";
    EXPECT_EQ(view.PageRows(), 5) << "nine tenths of the view";
    EXPECT_TRUE(view.ScrollPage(true));
    EXPECT_DOUBLE_EQ(view.Position(), 49.5);
    EXPECT_EQ(view.FirstRow(), 4u);
    EXPECT_DOUBLE_EQ(view.RowTop(5), 0.5);
    EXPECT_TRUE(view.ShowRow(19));
    EXPECT_DOUBLE_EQ(view.Position(), 145) << "the last row at the bottom";
    EXPECT_FALSE(view.ScrollPage(true)) << "at the end";
    EXPECT_TRUE(view.BelowRows(56));
}

TEST(Viewport, ScrollsByWholeRowsAsTheEditControl)
{
    Viewport view = ViewOf(EditControlProfile());
    EXPECT_EQ(view.RowsInSight(), 5u);
    EXPECT_EQ(view.Bar(), (ScrollBar{0, 20, 5, 0, 1, 5}));
    EXPECT_TRUE(view.ScrollTo(33));
    EXPECT_DOUBLE_EQ(view.Position(), 30);
    EXPECT_TRUE(view.ScrollPage(true));
    EXPECT_EQ(view.FirstRow(), 8u);
    EXPECT_TRUE(view.ShowRow(19));
    EXPECT_EQ(view.FirstRow(), 15u) << "the last row wholly in sight";
    EXPECT_FALSE(view.ScrollRows(1));
    EXPECT_TRUE(view.ScrollToBarPosition(2));
    EXPECT_EQ(view.FirstRow(), 2u);
    EXPECT_EQ(view.RowAt(-1), 1u);
}

// A view at its end stays at its end as the rows grow; any other keeps its place, as far as
// the rows reach, and one whose rows all fit stays at the start.
TEST(Viewport, KeepsItsPlaceAfterANewText)
{
    struct Case
    {
        const char* name;
        double position;
        std::size_t rowsAfter;
        double positionAfter;
    };
    const Case cases[] = {
        {"at the end, the rows growing", 145, 30, 245},
        {"at the end, the rows shrinking", 145, 12, 65},
        {"in the middle", 60, 30, 60},
        {"past the new end", 120, 12, 65},
        {"at the start", 0, 30, 0},
    };
    for (const Case& c : cases)
    {
        Viewport view = ViewOf(GtkTextViewProfile());
        view.ScrollTo(c.position);
        const double position = view.Position();
        const double last = view.LastPosition();
        view.SetRowCount(c.rowsAfter);
        view.KeepPlace(position, last);
        EXPECT_DOUBLE_EQ(view.Position(), c.positionAfter) << c.name;
    }
}

} // namespace
