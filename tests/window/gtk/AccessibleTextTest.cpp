// What a screen reader reads of a box by character, word, sentence and line, asked at every
// offset for the unit there, the one before and the one after, against GTK's own text view
// holding the same text. Asked by granularity, GTK's view leaves the answer to AT-SPI, which
// makes it of the units by boundary; so does ours.

#include "MemoNative.h"
#include "TextBoxGtk.h"
#include "Unit1.h"
#include "WindowDriver.h"
#include "conversion/HexEscape.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{

struct Unit
{
    std::string text;
    int start = 0;
    int end = 0;

    bool operator==(const Unit&) const = default;
};

using Reader = gchar* (*)(AtkText*, gint, AtkTextBoundary, gint*, gint*);

Unit Read(Reader read, AtkText* text, int offset, AtkTextBoundary boundary)
{
    Unit unit;
    gchar* read_ = read(text, offset, boundary, &unit.start, &unit.end);
    unit.text = read_ != nullptr ? read_ : "(none)";
    g_free(read_);
    return unit;
}

std::string Shown(const Unit& unit)
{
    std::ostringstream shown;
    shown << '[' << unit.start << ',' << unit.end << ") \"";
    for (const char c : unit.text)
        if (c == '\r')
            shown << "\\r";
        else if (c == '\n')
            shown << "\\n";
        else
            shown << c;
    shown << '"';
    return shown.str();
}

TEST(AccessibleText, EveryUnitIsReadAsInGtksOwnView)
{
    auto form = TForm::Create<TForm1>(nullptr);
    WindowDriver::Activate(*form);
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWidget* stock = gtk_text_view_new();
    gtk_container_add(GTK_CONTAINER(window), stock);
    gtk_widget_show_all(window);

    const std::u16string texts[] = {
        u"Hello, world. It's   a test!\r\nSecond line here? Yes.\r\n\r\n end",
        u"你好，世界。再见！\r\n",
        u"\\xE4\\xBD\\xA0\\x0D\\x0A\\x41",
    };
    const AtkTextBoundary boundaries[] = {
        ATK_TEXT_BOUNDARY_CHAR,         ATK_TEXT_BOUNDARY_WORD_START,
        ATK_TEXT_BOUNDARY_WORD_END,     ATK_TEXT_BOUNDARY_SENTENCE_START,
        ATK_TEXT_BOUNDARY_SENTENCE_END, ATK_TEXT_BOUNDARY_LINE_START,
        ATK_TEXT_BOUNDARY_LINE_END,
    };
    // Deprecated in ATK, yet what AT-SPI's getTextBeforeOffset, getTextAtOffset and
    // getTextAfterOffset call, and what screen readers ask.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    const std::pair<const char*, Reader> readers[] = {
        {"before", atk_text_get_text_before_offset},
        {"at", atk_text_get_text_at_offset},
        {"after", atk_text_get_text_after_offset},
    };
    G_GNUC_END_IGNORE_DEPRECATIONS
    AtkText* ours = ATK_TEXT(gtk_widget_get_accessible(form->Memo1->NativeControl().view));
    AtkText* theirs = ATK_TEXT(gtk_widget_get_accessible(stock));
    for (const std::u16string& text : texts)
    {
        const std::string utf8 = TextToUtf8(text);
        form->Memo1->SetText(text);
        gtk_text_buffer_set_text(gtk_text_view_get_buffer(GTK_TEXT_VIEW(stock)), utf8.c_str(), -1);
        WindowDriver::Settle();
        const int characters = atk_text_get_character_count(theirs);
        ASSERT_EQ(atk_text_get_character_count(ours), characters);
        std::vector<std::string> differences;
        for (const AtkTextBoundary boundary : boundaries)
            for (const auto& [side, read] : readers)
                for (int offset = 0; offset <= characters; ++offset)
                {
                    const Unit expected = Read(read, theirs, offset, boundary);
                    const Unit seen = Read(read, ours, offset, boundary);
                    if (seen != expected)
                        differences.push_back(std::string(side) + " " + std::to_string(offset) +
                                              " by boundary " + std::to_string(boundary) + ": " +
                                              Shown(seen) + ", GTK " + Shown(expected));
                }
        for (const AtkTextGranularity granularity :
             {ATK_TEXT_GRANULARITY_CHAR, ATK_TEXT_GRANULARITY_WORD, ATK_TEXT_GRANULARITY_SENTENCE,
              ATK_TEXT_GRANULARITY_LINE, ATK_TEXT_GRANULARITY_PARAGRAPH})
            for (int offset = 0; offset <= characters; ++offset)
            {
                const auto read = [&](AtkText* box)
                {
                    Unit unit;
                    gchar* string = atk_text_get_string_at_offset(box, offset, granularity,
                                                                  &unit.start, &unit.end);
                    unit.text = string != nullptr ? string : "(none)";
                    g_free(string);
                    return unit;
                };
                const Unit expected = read(theirs);
                const Unit seen = read(ours);
                if (seen != expected)
                    differences.push_back("string " + std::to_string(offset) + " by granularity " +
                                          std::to_string(granularity) + ": " + Shown(seen) +
                                          ", GTK " + Shown(expected));
            }
        std::string report;
        for (std::size_t i = 0; i < differences.size() && i < 25; ++i)
            report += differences[i] + "\n";
        EXPECT_TRUE(differences.empty())
            << differences.size() << " differences in \"" << utf8 << "\":\n"
            << report;
    }
    gtk_widget_destroy(window);
}

// A reader told of a deletion reads what went, as the bridge to AT-SPI does when it tells
// of one: the text is still there when it is told.
TEST(AccessibleText, ADeletionIsToldWhileWhatGoesCanStillBeRead)
{
    auto form = TForm::Create<TForm1>(nullptr);
    WindowDriver::Activate(*form);
    WindowDriver::PressKey(Key::A, {.control = true});
    WindowDriver::PressKey(Key::Delete);
    WindowDriver::Type(u"abcdef");
    std::vector<std::string> deleted;
    AtkObject* accessible = gtk_widget_get_accessible(form->Memo1->NativeControl().view);
    g_signal_connect(
        accessible, "text-changed::delete",
        G_CALLBACK(+[](AtkText* text, gint start, gint length, std::vector<std::string>* seen)
                   {
                       gchar* gone = atk_text_get_text(text, start, start + length);
                       seen->push_back(gone);
                       g_free(gone);
                   }),
        &deleted);
    WindowDriver::PressKey(Key::Backspace);
    WindowDriver::PressKey(Key::Home);
    WindowDriver::PressKey(Key::Delete);
    WindowDriver::PressKey(Key::Delete, {.control = true});
    EXPECT_EQ(deleted, (std::vector<std::string>{"f", "a", "bcde"}));
    g_signal_handlers_disconnect_by_data(accessible, &deleted);
}

// Pointer review: the character under a point is the one whose box holds it, in screen and in
// window coordinates; outside the box there is none.
// A NUL would end the C string a screen reader is handed, and a lone surrogate has no UTF-8 of
// its own: they are read as the symbol for NUL and the replacement character, as drawn.
TEST(AccessibleText, TextThatUtf8CannotCarryIsReadAsDrawn)
{
    auto form = TForm::Create<TForm1>(nullptr);
    WindowDriver::Activate(*form);
    std::u16string written = u"a";
    for (const char16_t unit : {u'\0', u'b', char16_t{0xD800}, u'c', u'\0', u'\0'})
        written += unit;
    form->Memo1->SetText(written + u"\U0001F600d");
    AtkText* text = ATK_TEXT(gtk_widget_get_accessible(form->Memo1->NativeControl().view));
    gchar* read = atk_text_get_text(text, 0, -1);
    EXPECT_STREQ(read, "a\u2400b\uFFFDc\u2400\u2400\U0001F600d");
    g_free(read);
    read = atk_text_get_text(text, 5, 8);
    EXPECT_STREQ(read, "\u2400\u2400\U0001F600");
    g_free(read);
}

TEST(AccessibleText, TheCharacterUnderAPointIsTheOneDrawnThere)
{
    auto form = TForm::Create<TForm1>(nullptr);
    WindowDriver::Activate(*form);
    form->Memo1->SetText(u"ab 你好\r\nx😀y");
    WindowDriver::Settle();
    AtkText* text = ATK_TEXT(gtk_widget_get_accessible(form->Memo1->NativeControl().view));
    for (const AtkCoordType coordinates : {ATK_XY_SCREEN, ATK_XY_WINDOW})
    {
        for (const int offset : {0, 1, 2, 3, 4, 7, 8, 9})
        {
            gint x = 0;
            gint y = 0;
            gint width = 0;
            gint height = 0;
            atk_text_get_character_extents(text, offset, &x, &y, &width, &height, coordinates);
            ASSERT_GT(width, 1) << offset;
            EXPECT_EQ(
                atk_text_get_offset_at_point(text, x + width / 4, y + height / 2, coordinates),
                offset)
                << "coordinates " << coordinates;
        }
        // Left of the text, as GTK's view answers: the character before the row.
        for (const auto& [rowStart, before] : {std::pair{0, 0}, std::pair{7, 6}})
        {
            gint x = 0;
            gint y = 0;
            gint width = 0;
            gint height = 0;
            atk_text_get_character_extents(text, rowStart, &x, &y, &width, &height, coordinates);
            EXPECT_EQ(atk_text_get_offset_at_point(text, x - 40, y + height / 2, coordinates),
                      before);
        }
    }
}

// Readers hear of the selection when it changes, not each time the caret moves with nothing
// selected.
TEST(AccessibleText, OnlyAChangedSelectionIsTold)
{
    auto form = TForm::Create<TForm1>(nullptr);
    WindowDriver::Activate(*form);
    int told = 0;
    AtkObject* accessible = gtk_widget_get_accessible(form->Memo1->NativeControl().view);
    g_signal_connect_swapped(accessible, "text-selection-changed",
                             G_CALLBACK(+[](int* count) { ++*count; }), &told);
    const std::pair<Key, Modifiers> steps[] = {
        {Key::Left, {}},
        {Key::Left, {.shift = true}},
        {Key::Left, {.shift = true}},
        {Key::Right, {}},
        {Key::Left, {}},
    };
    std::vector<int> counts;
    for (const auto& [key, modifiers] : steps)
    {
        WindowDriver::PressKey(key, modifiers);
        counts.push_back(told);
    }
    EXPECT_EQ(counts, (std::vector<int>{0, 1, 2, 3, 3}));
    g_signal_handlers_disconnect_by_data(accessible, &told);
}

} // namespace

namespace
{

std::map<std::string, std::string> Attributes(AtkAttributeSet* set)
{
    std::map<std::string, std::string> attributes;
    for (GSList* item = set; item != nullptr; item = item->next)
    {
        const auto* attribute = static_cast<const AtkAttribute*>(item->data);
        attributes[attribute->name] = attribute->value;
    }
    atk_attribute_set_free(set);
    return attributes;
}

} // namespace

// A screen reader splits a line into runs of one look and one language before it speaks it: the
// box's text is one run, and its look is told as GTK's view tells its own, attribute for
// attribute, in the same font.
TEST(AccessibleText, TheLookOfTheTextIsToldAsInGtksOwnView)
{
    auto form = TForm::Create<TForm1>(nullptr);
    WindowDriver::Activate(*form);
    WindowDriver::SetTextAsAssistiveTool(*form->Memo1, u"ab cd\r\nef");
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWidget* stock = gtk_text_view_new();
    gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(stock), GTK_WRAP_WORD_CHAR);
    gtk_text_buffer_set_text(gtk_text_view_get_buffer(GTK_TEXT_VIEW(stock)), "ab cd\nef", -1);
    // The quickest way to the box's font, for a view made only to compare.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gtk_widget_override_font(stock, pango_context_get_font_description(gtk_widget_get_pango_context(
                                        form->Memo1->NativeControl().view)));
    G_GNUC_END_IGNORE_DEPRECATIONS
    gtk_container_add(GTK_CONTAINER(window), stock);
    gtk_widget_show_all(window);
    WindowDriver::Settle();

    AtkText* ours = ATK_TEXT(gtk_widget_get_accessible(form->Memo1->NativeControl().view));
    AtkText* theirs = ATK_TEXT(gtk_widget_get_accessible(stock));
    gint start = -1;
    gint end = -1;
    EXPECT_TRUE(Attributes(atk_text_get_run_attributes(ours, 4, &start, &end)).empty());
    EXPECT_EQ(std::pair(start, end), std::pair(0, 9));
    EXPECT_EQ(Attributes(atk_text_get_default_attributes(ours)),
              Attributes(atk_text_get_default_attributes(theirs)));
    gtk_widget_destroy(window);
}
