// The lower box's own view on the real window: what it draws, scrolling, the mouse, the menu.

#include "FormNative.h"
#include "MemoNative.h"
#include "TextBoxGtk.h"
#include "Unit1.h"
#include "WindowDriver.h"
#include "conversion/HexEscape.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

namespace
{

// The tests drive the lower box, Memo2, on a real shown form and check both its model and its
// pixels. A test sets text through the form, then reads the rows and character positions from the
// TextLayout behind View(), and the scroll position from its adjustment. Input goes in as keys
// through WindowDriver, as button events built by Click, or as a real wheel turn through the X
// server. SelectedPixels draws the widget off screen to tell whether a selection is visible, which
// SelLength alone cannot say. SetUp gives each test its own form, so text, focus and selection
// never carry over.
class ReadOnlyViewTest : public testing::Test
{
protected:
    void SetUp() override
    {
        form = TForm::Create<TForm1>(nullptr);
        WindowDriver::Activate(*form);
    }

    GtkWidget* Widget() { return form->Memo2->NativeControl().view; }
    TextBoxGtk& View() { return TextBoxGtk::Of(Widget()); }

    // Sends a press of the given type and then its release straight into GTK's event dispatch, so
    // the pointer itself does not move. Coordinates are pixels within the widget's own window. A
    // double or triple press arrives alone, without the single presses that a real mouse would
    // send first.
    void Click(double x, double y, GdkEventType type = GDK_BUTTON_PRESS, guint button = 1)
    {
        GdkWindow* window = gtk_widget_get_window(Widget());
        GdkEvent* event = gdk_event_new(type);
        // The event owns a reference to its window, which gdk_event_free drops, so one has to be
        // added here.
        event->button.window = GDK_WINDOW(g_object_ref(window));
        event->button.x = x;
        event->button.y = y;
        event->button.button = button;
        event->button.time = GDK_CURRENT_TIME;
        gdk_event_set_device(event, gdk_seat_get_pointer(gdk_display_get_default_seat(
                                        gdk_window_get_display(window))));
        gtk_main_do_event(event);
        // Press and release share the same button structure, so changing the type is enough to
        // reuse the event with its position and device.
        event->type = GDK_BUTTON_RELEASE;
        gtk_main_do_event(event);
        gdk_event_free(event);
        WindowDriver::Settle();
    }

    // How many pixels of the box, as drawn now, have the theme's selection colour.
    int SelectedPixels()
    {
        GtkStyleContext* style = gtk_widget_get_style_context(Widget());
        gtk_style_context_save(style);
        // The colour is looked up for the selected and focused state whether or not the box has
        // the focus now. The save and restore around it keep that state out of the drawing below.
        gtk_style_context_set_state(
            style, static_cast<GtkStateFlags>(GTK_STATE_FLAG_SELECTED | GTK_STATE_FLAG_FOCUSED));
        GdkRGBA* selected = nullptr;
        gtk_style_context_get(style, gtk_style_context_get_state(style), "background-color",
                              &selected, nullptr);
        gtk_style_context_restore(style);
        const int width = gtk_widget_get_allocated_width(Widget());
        const int height = gtk_widget_get_allocated_height(Widget());
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
        cairo_t* cr = cairo_create(surface);
        gtk_widget_draw(Widget(), cr);
        cairo_surface_flush(surface);
        // Packs the colour as 0xRRGGBB to match the surface's pixels: red 1.0, green 0.5 and blue
        // 0 become 255, 128 and 0, thus 0xFF8000.
        const auto pixel = (std::lround(selected->red * 255) << 16) |
                           (std::lround(selected->green * 255) << 8) |
                           std::lround(selected->blue * 255);
        int count = 0;
        const unsigned char* data = cairo_image_surface_get_data(surface);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                std::uint32_t value;
                // Rows are a stride apart, which may be more than four bytes times the width. The
                // copy reads a pixel as a native integer without casting the byte pointer.
                std::memcpy(&value, data + y * cairo_image_surface_get_stride(surface) + 4 * x, 4);
                // The top byte of an RGB24 pixel is unused and masked off. Only exact matches
                // count, so glyphs and their blended edges over the selection do not.
                count += (value & 0xFFFFFF) == static_cast<std::uint32_t>(pixel);
            }
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        gdk_rgba_free(selected);
        return count;
    }

    std::unique_ptr<TForm1> form;
};

// Every row as drawn is as wide as the layout placed its characters, so that the caret and the
// selection stand where the text is, and no wider than the box.
TEST_F(ReadOnlyViewTest, DrawsEachRowWhereTheLayoutPutsItsCharacters)
{
    // The first text has no spaces to wrap at: 2000 characters of three UTF-8 bytes each, four
    // characters per escaped byte, make 24,000. The others bring in kerning, ligatures, combining
    // marks, a surrogate pair and a tab.
    const std::u16string texts[] = {
        BytesToHexEscapes(TextToUtf8(std::u16string(2000, u'\u4F60'))),
        u"Words of Latin text, wrapped after their spaces when a row is full. " +
            std::u16string(40, u'W') + u"AVAV To Ty LTA fi fl ffi",
        u"\u4F60\u597D\U0001F600e\u0301\u00E9\t\u00FC\u00DF\u0416\u03A9" +
            std::u16string(300, u'\u4E16'),
    };
    for (const std::u16string& text : texts)
    {
        form->Memo2->SetText(text);
        const TextLayout& layout = View().Box().Layout();
        ASSERT_GT(layout.RowCount(), 1u);
        for (std::size_t row = 0; row < layout.RowCount(); ++row)
        {
            PangoRectangle drawn;
            pango_layout_get_extents(View().RowLayout(row).get(), nullptr, &drawn);
            // The end of a wrapped row is also the index where the next row starts, so the flag
            // asks for the position at the end of this row.
            const int placed = layout.XOf({layout.Row(row).end, layout.IsWrapped(row)});
            // Both widths are in Pango units, so PANGO_SCALE allows a difference of one pixel.
            EXPECT_NEAR(drawn.width, placed, PANGO_SCALE)
                << "row " << row << " of " << layout.RowCount() << ", width " << layout.Width();
            const std::u16string shown =
                text.substr(layout.Row(row).start, layout.Row(row).end - layout.Row(row).start);
            // A row that ends in a space is exempt from the limit, since the space it wrapped
            // after may hang over the edge.
            if (!shown.ends_with(u' '))
            {
                EXPECT_LE(drawn.width, layout.Width()) << "row " << row;
            }
        }
    }
}

// The box measures a text's new characters together; each must come out as wide as it is
// shaped alone, in every script, however the characters around it would join or kern.
TEST_F(ReadOnlyViewTest, MeasuresEveryCharacterAsWideAsItIsAlone)
{
    const std::u16string text = u"AVAVfiToéΩЖالعرب"
                                u"שלוםनमस्ते"
                                u"สวัสดี你好한"
                                u"😀👍　Ａ";
    form->Memo2->SetText(text);
    const TextLayout& layout = View().Box().Layout();
    for (std::size_t index = 0; index < text.size(); ++index)
    {
        char32_t codePoint = text[index];
        // Joins a surrogate pair and steps past its second half. For D83D DE00 this is 0x10000 +
        // (0x3D << 10) + 0x200 = 0x1F600.
        if (codePoint >= 0xD800 && codePoint <= 0xDBFF)
            codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (text[++index] - 0xDC00);
        // Combining marks and other zero-width characters have no meaningful width without a base
        // character.
        if (g_unichar_iszerowidth(codePoint))
            continue;
        // g_unichar_to_utf8 writes no terminator; the zeroed array, longer than any sequence it
        // writes, supplies it.
        gchar alone[8] = {};
        g_unichar_to_utf8(codePoint, alone);
        GObjectPtr<PangoLayout> pango(gtk_widget_create_pango_layout(Widget(), alone));
        PangoRectangle logical;
        pango_layout_get_extents(pango.get(), nullptr, &logical);
        EXPECT_EQ(layout.AdvanceOf(codePoint), logical.width)
            << "U+" << std::hex << static_cast<std::uint32_t>(codePoint);
    }
}

TEST_F(ReadOnlyViewTest, ScrollsToTheEndOfFourMillionCharactersAndKeepsItForAnEqualText)
{
    // 333,334 characters of three bytes, at four characters per escaped byte, give 4,000,008, just
    // over the size asserted next.
    const std::u16string text =
        BytesToHexEscapes(TextToUtf8(std::u16string(1'000'000 / 3 + 1, u'\u4F60')));
    ASSERT_GE(text.size(), 4'000'000u);
    form->Memo2->SetText(text);
    form->Memo2->SetFocus();
    WindowDriver::PressKey(Key::End, {.control = true});

    GtkAdjustment* scroll = View().Adjustment();
    const TextLayout& layout = View().Box().Layout();
    EXPECT_DOUBLE_EQ(gtk_adjustment_get_upper(scroll),
                     static_cast<double>(layout.RowCount()) * View().Box().View().RowHeight());
    // The largest value an adjustment can hold is its upper bound less one page, so this means the
    // last row is at the bottom.
    EXPECT_DOUBLE_EQ(gtk_adjustment_get_value(scroll),
                     gtk_adjustment_get_upper(scroll) - gtk_adjustment_get_page_size(scroll));
    EXPECT_EQ(form->Memo2->SelStart(), static_cast<int>(text.size()));

    // Leaves a selection that is not empty, so that setting the equal text would show if it reset
    // the selection or the scroll position.
    WindowDriver::PressKey(Key::Home, {.shift = true});
    const int selected = form->Memo2->SelLength();
    EXPECT_GT(selected, 0);
    form->Memo2->SetText(text);
    EXPECT_EQ(form->Memo2->SelLength(), selected);
    EXPECT_DOUBLE_EQ(gtk_adjustment_get_value(scroll),
                     gtk_adjustment_get_upper(scroll) - gtk_adjustment_get_page_size(scroll));
}

// Through the X server, which hands the wheel to whichever window under the pointer asks for it.
TEST_F(ReadOnlyViewTest, ScrollsWithTheWheel)
{
    form->Memo2->SetText(BytesToHexEscapes(TextToUtf8(std::u16string(3000, u'\u4F60'))));
    WindowDriver::Settle();
    gint left = 0;
    gint top = 0;
    // xdotool takes screen coordinates, so the window's origin is added to a point 20 pixels
    // inside the box.
    gdk_window_get_origin(gtk_widget_get_window(Widget()), &left, &top);
    const std::string x = std::to_string(left + 20);
    const std::string y = std::to_string(top + 20);
    // Button 5 is one wheel step down in X.
    const char* wheel[] = {"xdotool", "mousemove", x.c_str(), y.c_str(), "click", "5", nullptr};
    ASSERT_TRUE(
        g_spawn_sync(nullptr, const_cast<gchar**>(wheel), nullptr,
                     static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_STDOUT_TO_DEV_NULL |
                                              G_SPAWN_STDERR_TO_DEV_NULL),
                     nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
    // The wheel event comes back through the X server some time after xdotool ends, so the test
    // waits for its effect.
    EXPECT_TRUE(WindowDriver::SettleUntil(
        [this] { return gtk_adjustment_get_value(View().Adjustment()) > 0; }));
}

TEST_F(ReadOnlyViewTest, PlacesTheCaretAndSelectsWordsAndRowsWithTheMouse)
{
    form->Memo2->SetText(u"\\x41\\x42 \\x43\\x44");
    const double y = View().Box().View().RowHeight() / 2.0;
    // Turns a character index into a pixel position in the widget. The layout is read at each
    // call, so it stays right after the text is changed below.
    auto x = [this](std::size_t index) {
        return 2 + static_cast<double>(View().Box().Layout().XOf({index, false})) / PANGO_SCALE;
    };
    // Into the fifth character, nearer its left edge: the caret goes before it.
    Click(x(4) + 1, y);
    EXPECT_TRUE(form->Memo2->Focused());
    EXPECT_EQ(form->Memo2->SelStart(), 4);
    EXPECT_EQ(form->Memo2->SelLength(), 0);

    // A word as GTK's own text view finds it: the backslashes stand between words.
    Click(x(11) + 1, y, GDK_2BUTTON_PRESS);
    // Index 11 is the 4 of \x43, whose backslash is at 9; the word x43 therefore starts at 10 and
    // has 3 characters.
    EXPECT_EQ(form->Memo2->SelStart(), 10);
    EXPECT_EQ(form->Memo2->SelLength(), 3);

    // A third click takes the row without the line break that ends it, as in GTK's view.
    form->Memo2->SetText(u"\\x41 row\r\nnext");
    Click(x(2), y, GDK_3BUTTON_PRESS);
    EXPECT_EQ(form->Memo2->SelStart(), 0);
    // Four characters of escape, a space and "row" make 8; the line break would have made it 10.
    EXPECT_EQ(form->Memo2->SelLength(), 8);
}

TEST_F(ReadOnlyViewTest, ShowsItsSelectionOnlyWhileFocused)
{
    form->Memo2->SetFocus();
    WindowDriver::PressKey(Key::A, {.control = true});
    EXPECT_GT(SelectedPixels(), 0);
    form->Memo1->SetFocus();
    WindowDriver::Settle();
    EXPECT_EQ(SelectedPixels(), 0);
    // Losing the focus only hides the selection; it must still cover the whole text.
    EXPECT_EQ(form->Memo2->SelLength(), static_cast<int>(form->Memo2->Text().size()));
}

// The box's own menu takes the keyboard, yet what it acts on stays in sight, as in GTK's view.
TEST_F(ReadOnlyViewTest, KeepsItsSelectionInSightWhileItsMenuIsOpen)
{
    form->Memo2->SetFocus();
    WindowDriver::PressKey(Key::A, {.control = true});
    Click(4, 4, GDK_BUTTON_PRESS, GDK_BUTTON_SECONDARY);
    // GTK owns this list, so it is not freed, unlike the list of menu items in the next test.
    GList* menus = gtk_menu_get_for_attach_widget(Widget());
    ASSERT_NE(menus, nullptr);
    GtkWidget* menu = GTK_WIDGET(menus->data);
    ASSERT_TRUE(WindowDriver::SettleUntil([&] { return gtk_widget_get_mapped(menu); }));
    EXPECT_GT(SelectedPixels(), 0);
    gtk_menu_popdown(GTK_MENU(menu));
    WindowDriver::Settle();
    EXPECT_EQ(form->Memo2->SelLength(), static_cast<int>(form->Memo2->Text().size()));
}

// The whole menu of GTK's read-only view, what cannot be done greyed.
TEST_F(ReadOnlyViewTest, OpensItsWholeMenuFromTheKeyboard)
{
    form->Memo2->SetFocus();
    // Through the widget's key bindings, with the key as the event that opens the menu.
    WindowDriver::PressKey(Key::F10, {.shift = true});
    GList* menus = gtk_menu_get_for_attach_widget(Widget());
    ASSERT_NE(menus, nullptr);
    GtkWidget* menu = GTK_WIDGET(menus->data);
    EXPECT_TRUE(gtk_widget_get_visible(menu));
    std::vector<std::string> labels;
    std::vector<std::string> enabled;
    GtkWidget* selectAll = nullptr;
    GList* items = gtk_container_get_children(GTK_CONTAINER(menu));
    for (GList* item = items; item != nullptr; item = item->next)
    {
        const char* label = gtk_menu_item_get_label(GTK_MENU_ITEM(item->data));
        if (label == nullptr || *label == '\0')
            continue;
        labels.emplace_back(label);
        if (gtk_widget_get_sensitive(GTK_WIDGET(item->data)))
            enabled.emplace_back(label);
        // Labels are compared with their mnemonic underscores and in English, so the test depends
        // on GTK's untranslated texts.
        if (labels.back() == "Select _All")
            selectAll = GTK_WIDGET(item->data);
    }
    g_list_free(items);
    EXPECT_EQ(labels, (std::vector<std::string>{"Cu_t", "_Copy", "_Paste", "_Delete", "Select _All",
                                                "Insert _Emoji"}));
    // Nothing is selected yet, so even copying is greyed.
    EXPECT_EQ(enabled, (std::vector<std::string>{"Select _All"}));
    ASSERT_NE(selectAll, nullptr);
    // Activating the item directly runs its action but leaves the menu open, so the menu is closed
    // separately.
    gtk_menu_item_activate(GTK_MENU_ITEM(selectAll));
    gtk_menu_shell_deactivate(GTK_MENU_SHELL(menu));
    WindowDriver::Settle();
    EXPECT_EQ(form->Memo2->SelLength(), static_cast<int>(form->Memo2->Text().size()));
}

} // namespace
