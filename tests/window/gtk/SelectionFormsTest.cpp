// Text that reaches the upper box from other programs in the forms X offers it in: a
// clipboard owner offering a single target, the primary selection pasted by a middle click,
// and text dragged from another window. Whatever the form, the text arrives as it was
// written, line breaks included, and the lower box follows.

#include "GtkDriver.h"
#include "MemoNative.h"
#include "Unit1.h"
#include "WindowDriver.h"
#include "conversion/HexEscape.h"

#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <span>
#include <string>
#include <vector>

namespace
{

const std::u16string InitialText = u"你好\r\n";

std::u16string EscapesOf(const std::u16string& text)
{
    return BytesToHexEscapes(TextToUtf8(text));
}

class SelectionForms : public testing::Test
{
protected:
    void SetUp() override
    {
        form = TForm::Create<TForm1>(nullptr);
        WindowDriver::Activate(*form);
    }

    // Waits for the upper box to change from before, then checks both boxes.
    void ExpectArrived(const std::u16string& before, const std::u16string& expected,
                       const std::string& what)
    {
        ASSERT_TRUE(WindowDriver::SettleUntil([&] { return form->Memo1->Text() != before; }))
            << what;
        EXPECT_EQ(form->Memo1->Text(), expected) << what;
        EXPECT_EQ(form->Memo2->Text(), EscapesOf(expected)) << what;
    }

    std::unique_ptr<TForm1> form;
};

// An owner in the manner of an older program: it offers one target, refuses every other, and
// answers with the type it chooses.
struct StrictOwner
{
    std::string target;
    std::string replyType;
    std::string bytes;

    void Own()
    {
        const GtkTargetEntry offered[] = {{target.data(), 0, 0}};
        gtk_clipboard_set_with_data(
            gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), offered, 1,
            [](GtkClipboard*, GtkSelectionData* data, guint, gpointer self)
            {
                const auto& owner = *static_cast<StrictOwner*>(self);
                gtk_selection_data_set(data, gdk_atom_intern(owner.replyType.c_str(), FALSE), 8,
                                       reinterpret_cast<const guchar*>(owner.bytes.data()),
                                       static_cast<gint>(owner.bytes.size()));
            },
            nullptr, this);
    }
};

TEST_F(SelectionForms, EachFormOfTextIsReadAsItsTypeSays)
{
    struct Case
    {
        StrictOwner owner;
        std::u16string pasted;
    };
    Case cases[] = {
        {{"UTF8_STRING", "UTF8_STRING", "a\r\nb\nc\r😀"}, u"a\r\nb\nc\r😀"},
        {{"text/plain;charset=utf-8", "text/plain;charset=utf-8", "L\xC3\xA9\r\n你好\r"},
         u"Lé\r\n你好\r"},
        {{"STRING", "STRING", "L\xE9\r\n\xFF\n"}, u"Lé\r\nÿ\n"},
        // Bare text/plain is UTF-8 from Wayland programs and Latin-1 from X programs: read as
        // UTF-8 where it is that.
        {{"text/plain", "text/plain", "L\xE9\r\nx"}, u"Lé\r\nx"},
        {{"text/plain", "text/plain", "\xC3\xBC中😀\r\n"}, u"ü中😀\r\n"},
        // Compound text starts out as Latin-1; an escape sequence switches to GB 2312.
        {{"COMPOUND_TEXT", "COMPOUND_TEXT", "L\xE9\r\n\x1B$)A\xC4\xE3\xBA\xC3"}, u"Lé\r\n你好"},
        // TEXT lets the owner choose the encoding, which its answer names.
        {{"TEXT", "STRING", "L\xE9\r\n"}, u"Lé\r\n"},
        {{"TEXT", "UTF8_STRING", "\xE2\x82\xAC\r\n"}, u"€\r\n"},
    };
    for (Case& paste : cases)
    {
        WindowDriver::PressKey(Key::A, {.control = true});
        WindowDriver::PressKey(Key::Delete);
        paste.owner.Own();
        WindowDriver::PressKey(Key::V, {.control = true});
        ExpectArrived(u"", paste.pasted, paste.owner.target + " as " + paste.owner.replyType);
    }
    gtk_clipboard_clear(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
}

// An owner may answer with no bytes at all, for an empty text: nothing is
// pasted, and there is nothing to report.
TEST_F(SelectionForms, AnEmptyAnswerPastesNothing)
{
    StrictOwner owner{"UTF8_STRING", "UTF8_STRING", ""};
    owner.Own();
    // Static: the watch for the box outlives the test when no box comes.
    static WindowDriver::MessageBoxSeen seen;
    WindowDriver::CloseNextMessageBox(seen);
    WindowDriver::PressKey(Key::V, {.control = true});
    WindowDriver::Type(u"x");
    EXPECT_FALSE(seen.shown) << seen.text;
    EXPECT_EQ(form->Memo1->Text(), InitialText + u"x");
    EXPECT_EQ(form->Memo2->Text(), EscapesOf(InitialText + u"x"));
    gtk_clipboard_clear(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
}

TEST_F(SelectionForms, AMiddleClickPastesThePrimarySelectionWhereItFalls)
{
    // A selection of the box's own, which the click below the text does not replace; and text
    // offered only as plain 8-bit text, whose line breaks GTK's own reading makes LF.
    form->Memo1->SetSelection(0, 1);
    GtkDriver::OfferSelection("PRIMARY", "text/plain", "x\r\ny\rz\xE9");
    GtkDriver::MiddleClickBelowText(*form->Memo1);
    ExpectArrived(InitialText, InitialText + u"x\r\ny\rzé", "middle click");
}

// Other programs read the primary selection as it stands after each change, in either box:
// on Wayland, where the toolkit keeps the first answer its owner gave, too.
TEST_F(SelectionForms, OtherProgramsReadThePrimarySelectionAsItIsNow)
{
    struct Step
    {
        Key key;
        Modifiers modifiers;
        // What another program reads after the key; nothing when the key leaves no selection.
        std::string read;
    };
    const std::string escapes = "\\xE4\\xBD\\xA0\\xE5\\xA5\\xBD\\x0D\\x0A";
    const Step upperSteps[] = {
        // Select all leaves the caret at the start, as GTK's view does.
        {Key::A, {.control = true}, "你好\r\n"},
        {Key::Right, {.shift = true}, "好\r\n"},
        {Key::End, {.control = true}, ""},
        {Key::Left, {.shift = true}, "\r\n"},
    };
    const Step lowerSteps[] = {
        {Key::A, {.control = true}, escapes},
        {Key::Home, {.control = true}, ""},
        {Key::Right, {.shift = true}, "\\"},
        {Key::End, {.shift = true}, escapes},
    };
    for (const auto& [box, steps] : {std::pair{form->Memo1, std::span<const Step>(upperSteps)},
                                     std::pair{form->Memo2, std::span<const Step>(lowerSteps)}})
    {
        box->SetFocus();
        for (std::size_t i = 0; i < steps.size(); ++i)
        {
            WindowDriver::PressKey(steps[i].key, steps[i].modifiers);
            if (steps[i].read.empty())
                continue;
            EXPECT_EQ(GtkDriver::SelectionAsOthersRead("PRIMARY"), steps[i].read)
                << (box == form->Memo1 ? "upper" : "lower") << " box, step " << i;
        }
    }
}

// A window of the test's own offers text to drag as plain 8-bit text, as an older program's
// would.
class DragSource
{
public:
    explicit DragSource(std::string offered) : bytes_(std::move(offered))
    {
        window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        GtkWidget* box = gtk_event_box_new();
        gtk_container_add(GTK_CONTAINER(box), gtk_label_new("drag me"));
        gtk_container_add(GTK_CONTAINER(window_), box);
        gtk_window_set_default_size(GTK_WINDOW(window_), 120, 60);
        gtk_window_move(GTK_WINDOW(window_), 0, 0);
        GtkTargetEntry targets[] = {{const_cast<gchar*>("text/plain"), 0, 0}};
        gtk_drag_source_set(box, GDK_BUTTON1_MASK, targets, 1, GDK_ACTION_COPY);
        g_signal_connect(
            box, "drag-data-get",
            G_CALLBACK(+[](GtkWidget*, GdkDragContext*, GtkSelectionData* data, guint, guint,
                           gpointer self)
                       {
                           const std::string& bytes = static_cast<DragSource*>(self)->bytes_;
                           gtk_selection_data_set(data, gdk_atom_intern_static_string("text/plain"),
                                                  8, reinterpret_cast<const guchar*>(bytes.data()),
                                                  static_cast<gint>(bytes.size()));
                       }),
            this);
        gtk_widget_show_all(window_);
        WindowDriver::SettleUntil([&] { return gtk_widget_get_mapped(window_) != FALSE; });
    }
    ~DragSource() { gtk_widget_destroy(window_); }
    DragSource(const DragSource&) = delete;
    DragSource& operator=(const DragSource&) = delete;

private:
    std::string bytes_;
    GtkWidget* window_;
};

TEST_F(SelectionForms, TextDroppedFromAnotherWindowArrivesAsItWasOffered)
{
    const DragSource source("d\r\ne\rf\xE9\n");
    GtkWidget* view = form->Memo1->NativeControl().view;
    int viewX = 0;
    int viewY = 0;
    gdk_window_get_origin(gtk_widget_get_window(view), &viewX, &viewY);
    GtkAllocation box;
    gtk_widget_get_allocation(view, &box);
    // Below the text, where a drop goes to its end.
    const int toX = viewX + box.x + 20;
    const int toY = viewY + box.y + box.height - 10;
    GtkDriver::MovePointer("mousemove 30 20 mousedown 1 sleep 0.2 mousemove 50 40 sleep 0.2 "
                           "mousemove " +
                           std::to_string(toX) + " " + std::to_string(toY) +
                           " sleep 0.3 mousemove " + std::to_string(toX + 1) + " " +
                           std::to_string(toY + 1) + " sleep 0.3 mouseup 1");
    ExpectArrived(InitialText, InitialText + u"d\r\ne\rfé\n", "drop");
}

// The selection dragged elsewhere in the box moves there, as one action to undo.
TEST_F(SelectionForms, TheSelectionDraggedWithinTheBoxMovesThere)
{
    form->Memo1->SetText(u"one two three");
    form->Memo1->SetFocus();
    form->Memo1->SetSelection(4, 4);
    AtkText* text = ATK_TEXT(gtk_widget_get_accessible(form->Memo1->NativeControl().view));
    const auto point = [&](int index)
    {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        atk_text_get_character_extents(text, index, &x, &y, &width, &height, ATK_XY_SCREEN);
        return std::to_string(x + width / 4) + " " + std::to_string(y + height / 2);
    };
    // Pressed inside the selection, moved in steps as a hand does, dropped in "three".
    GtkDriver::MovePointer("mousemove " + point(5) + " mousedown 1 sleep 0.2 mousemove " +
                           point(6) + " sleep 0.2 mousemove " + point(12) +
                           " sleep 0.3 mousemove " + point(12) + " sleep 0.3 mouseup 1");
    ASSERT_TRUE(WindowDriver::SettleUntil([&] { return form->Memo1->Text() != u"one two three"; }))
        << "nothing moved";
    EXPECT_EQ(form->Memo1->Text(), u"one thretwo e");
    EXPECT_EQ(form->Memo2->Text(), BytesToHexEscapes(TextToUtf8(form->Memo1->Text())));
    WindowDriver::PressKey(Key::Z, {.control = true});
    EXPECT_EQ(form->Memo1->Text(), u"one two three");
}

} // namespace

// A busy clipboard owner answers late: the upper box's menu opens once it has answered, with
// Paste offered, not at once with Paste disabled.
TEST_F(SelectionForms, TheMenuOpensOnceASlowClipboardOwnerHasAnswered)
{
    const pid_t owner = GtkDriver::OfferSelection("CLIPBOARD", "UTF8_STRING", "pasted");
    ASSERT_EQ(kill(owner, SIGSTOP), 0);
    std::vector<WindowDriver::MenuItemSeen> menu;
    WindowDriver::CloseNextMenu(menu);
    WindowDriver::PressKey(Key::F10, {.shift = true});
    // Room for a menu that does not wait to open while the owner is stopped.
    const gint64 stopped = g_get_monotonic_time() + G_USEC_PER_SEC / 2;
    while (menu.empty() && g_get_monotonic_time() < stopped)
        if (!gtk_main_iteration_do(FALSE))
            g_usleep(1000);
    kill(owner, SIGCONT);
    ASSERT_TRUE(WindowDriver::SettleUntil([&] { return !menu.empty(); }));
    const auto paste = std::find_if(menu.begin(), menu.end(),
                                    [](const auto& item) { return item.label == "Paste"; });
    ASSERT_NE(paste, menu.end());
    EXPECT_TRUE(paste->enabled);
}
