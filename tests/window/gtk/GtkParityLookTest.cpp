// What GTK 3's text view shows beyond its text, beside Kelvorn's upper box: the block caret of
// overwrite mode, the caret's blink rhythm after a key, and the pointer hidden while typing. Each
// is measured on both, from what is drawn and what the windows' pointers are.

#include "GtkDriver.h"
#include "GtkParity.h"
#include "MemoNative.h"
#include "Unit1.h"
#include "WindowDriver.h"

#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

// The box under test, either one: where its caret stands in the widget, and its widget.
struct Caret
{
    GtkWidget* widget;
    int x;
    int top;
    int height;
};

Caret CaretOf(TMemo& memo)
{
    GtkWidget* widget = memo.NativeControl().view;
    const TextBox& box = TextBoxGtk::Of(widget).Box();
    const ViewPoint caret = box.CaretPoint();
    return {widget, TextBoxGtk::TextMargin + caret.x / PANGO_SCALE, static_cast<int>(caret.y),
            box.View().RowHeight()};
}

Caret CaretOf(GtkTextView* view)
{
    GdkRectangle strong;
    gtk_text_view_get_cursor_locations(view, nullptr, &strong, nullptr);
    int x = 0;
    int y = 0;
    gtk_text_view_buffer_to_window_coords(view, GTK_TEXT_WINDOW_WIDGET, strong.x, strong.y, &x, &y);
    return {GTK_WIDGET(view), x, y, strong.height};
}

// The columns from the caret on that are dark from the top of its row to the bottom: one or two
// for a caret's line, a character's width for a block.
int FullColumns(const Caret& caret)
{
    const GtkParity::Surface drawn = GtkParity::Drawn(caret.widget);
    int columns = 0;
    for (int x = caret.x - 1; x < caret.x + 3 * caret.height; ++x)
        if (GtkParity::DarkPixels(drawn.get(), x, caret.top, caret.height) >= caret.height * 9 / 10)
            ++columns;
    return columns;
}

bool CaretShown(const Caret& caret)
{
    const GtkParity::Surface drawn = GtkParity::Drawn(caret.widget);
    for (int x = caret.x - 1; x <= caret.x + 1; ++x)
        if (GtkParity::DarkPixels(drawn.get(), x, caret.top, caret.height) >= caret.height * 8 / 10)
            return true;
    return false;
}

// When the caret turned on and off, in milliseconds from the start, for as long as asked.
std::vector<std::pair<bool, long>> Blinks(const std::function<Caret()>& caret, long forMs)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    std::vector<std::pair<bool, long>> turns;
    for (long now = 0; now < forMs;
         now = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count())
    {
        WindowDriver::Settle();
        const bool shown = CaretShown(caret());
        if (turns.empty() || turns.back().first != shown)
            turns.emplace_back(shown, now);
        g_usleep(5000);
    }
    return turns;
}

class GtkParityLook : public testing::Test
{
protected:
    void SetUp() override
    {
        WindowDriver::TakeToolkitComplaints();
        form = TForm::Create<TForm1>(nullptr);
        WindowDriver::Activate(*form);
        stock = std::make_unique<WindowDriver::StockBox>(*form->Memo1);
    }

    void TearDown() override { EXPECT_EQ(WindowDriver::TakeToolkitComplaints(), ""); }

    // Our upper box and the stock view, each with this text and the caret at index, focused.
    void OnOurBox(const std::u16string& text, int caret)
    {
        WindowDriver::SetTextAsAssistiveTool(*form->Memo1, text);
        WindowDriver::Activate(*form);
        form->Memo1->SetFocus();
        form->Memo1->SetSelection(caret, 0);
        WindowDriver::Settle();
    }

    GtkTextView* OnTheStockBox(const std::u16string& text, int caret)
    {
        stock->SetText(text);
        stock->Activate();
        stock->SetSelection(caret, 0);
        WindowDriver::Settle();
        return GtkParity::FocusedStockView();
    }

    std::unique_ptr<TForm1> form;
    std::unique_ptr<WindowDriver::StockBox> stock;
};

// Insert makes the caret a block over the character after it, and at a paragraph's end a block
// of an average character's width; pressed again, the caret is a line again.
TEST_F(GtkParityLook, OverwriteDrawsTheCaretAsABlockAsGtksOwnView)
{
    for (const int at : {1, 3})
    {
        SCOPED_TRACE("caret at " + std::to_string(at));
        std::vector<int> ours;
        OnOurBox(u"abc", at);
        for (int press = 0; press < 2; ++press)
        {
            GtkDriver::PressKeyval(GDK_KEY_Insert);
            ours.push_back(FullColumns(CaretOf(*form->Memo1)));
        }
        std::vector<int> theirs;
        GtkTextView* view = OnTheStockBox(u"abc", at);
        for (int press = 0; press < 2; ++press)
        {
            GtkDriver::PressKeyval(GDK_KEY_Insert);
            theirs.push_back(FullColumns(CaretOf(view)));
        }
        EXPECT_GE(theirs[0], 3) << "GTK's own view draws a block";
        EXPECT_LE(theirs[1], 2) << "and a line again";
        EXPECT_NEAR(ours[0], theirs[0], 1);
        EXPECT_NEAR(ours[1], theirs[1], 1);
    }
}

// After a key the caret shows for a whole period (1.2 s as GTK sets it), then is off for a third
// of one and on for two thirds. A caret turns late on a busy machine, never early: the bounds
// are the least each part lasts.
TEST_F(GtkParityLook, TheCaretBlinksInGtksRhythm)
{
    gint period = 0;
    g_object_get(gtk_settings_get_default(), "gtk-cursor-blink-time", &period, nullptr);
    const auto expectRhythm = [&](const std::vector<std::pair<bool, long>>& turns)
    {
        ASSERT_GE(turns.size(), 4u) << testing::PrintToString(turns);
        EXPECT_TRUE(turns[0].first && turns[0].second < period / 3);
        // Each turn is seen up to a sample late.
        const long late = 60;
        EXPECT_GE(turns[1].second, period - late) << "shown after the key";
        EXPECT_GE(turns[2].second - turns[1].second, period / 3 - late) << "hidden";
        EXPECT_GE(turns[3].second - turns[2].second, period * 2 / 3 - late) << "shown";
    };
    OnOurBox(u"ab", 1);
    GtkDriver::PressKeyval(GDK_KEY_End);
    expectRhythm(Blinks([&] { return CaretOf(*form->Memo1); }, 2 * period + period / 2));
    GtkTextView* view = OnTheStockBox(u"ab", 1);
    GtkDriver::PressKeyval(GDK_KEY_End);
    expectRhythm(Blinks([&] { return CaretOf(view); }, 2 * period + period / 2));
}

// Typing hides the pointer over the text until it moves; keys that type nothing, and typing in
// a box that cannot be edited, leave it.
TEST_F(GtkParityLook, TypingHidesThePointerAsInGtksOwnView)
{
    const auto moveOver = [](GtkWidget* widget)
    {
        int x = 0;
        int y = 0;
        gdk_window_get_origin(gtk_widget_get_window(widget), &x, &y);
        x += gtk_widget_get_allocated_width(widget) / 2;
        y += gtk_widget_get_allocated_height(widget) / 2;
        GtkDriver::MovePointer("mousemove " + std::to_string(x) + " " + std::to_string(y) +
                               " sleep 0.05 mousemove " + std::to_string(x + 5) + " " +
                               std::to_string(y + 5) + " sleep 0.05");
    };
    const auto run = [&](GtkWidget* widget, const std::function<bool()>& hidden)
    {
        std::vector<bool> seen;
        moveOver(widget);
        seen.push_back(hidden());
        WindowDriver::Type(u"x");
        seen.push_back(hidden());
        moveOver(widget);
        seen.push_back(hidden());
        GtkDriver::PressKeyval(GDK_KEY_Left);
        seen.push_back(hidden());
        GtkDriver::PressKeyval(GDK_KEY_Return);
        seen.push_back(hidden());
        return seen;
    };
    OnOurBox(u"ab", 1);
    const std::vector<bool> ours = run(form->Memo1->NativeControl().view,
                                       [&] { return GtkParity::PointerHidden(*form->Memo1); });
    GtkTextView* view = OnTheStockBox(u"ab", 1);
    const std::vector<bool> theirs =
        run(GTK_WIDGET(view), [&] { return GtkParity::PointerHidden(view); });
    EXPECT_EQ(theirs, (std::vector<bool>{false, true, false, false, true}));
    EXPECT_EQ(ours, theirs);

    form->Memo2->SetFocus();
    WindowDriver::Activate(*form);
    form->Memo2->SetFocus();
    WindowDriver::Type(u"x");
    EXPECT_FALSE(GtkParity::PointerHidden(*form->Memo2)) << "nothing can be typed there";
}

} // namespace
