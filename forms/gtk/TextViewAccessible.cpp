/*
 * Answers a screen reader's or other assistive tool's calls on a TextView, through ATK's text and
 * editable-text interfaces. The accessible holds no text or selection of its own: a call finds the
 * TextView through the widget, turns ATK's character offsets into UTF-16 units, asks or changes
 * the view, and turns places back into offsets for the answer. Reads by word, sentence, line or
 * character meet in one search for the boundaries around a place. Writes reach the view while it
 * is editable and run inside Reporting. Once the widget is gone, queries give null, zero or FALSE
 * and writes do nothing.
 */
#include "TextViewAccessible.h"

#include "DisplayText.h"
#include "Guarded.h"
#include "PangoWords.h"
#include "TextView.h"
#include "TextViewAttributes.h"
#include "Utf16.h"
#include "text/Surrogates.h"

#include <algorithm>
#include <cstring>
#include <gtk/gtk-a11y.h>
#include <new>

namespace
{

struct KelvornTextViewAccessible
{
    // The parent must stay the first member, because GObject casts one pointer between this type
    // and its ancestors.
    GtkWidgetAccessible parent;
};

struct KelvornTextViewAccessibleClass
{
    GtkWidgetAccessibleClass parentClass;
};

void InitText(AtkTextIface* text);
void InitEditableText(AtkEditableTextIface* text);

// The macro also defines kelvorn_text_view_accessible_parent_class, which Initialize and
// RefStateSet call through, and it names both interface initialisers, so these have to be declared
// above it.
G_DEFINE_TYPE_WITH_CODE(KelvornTextViewAccessible, kelvorn_text_view_accessible,
                        GTK_TYPE_WIDGET_ACCESSIBLE,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_TEXT, InitText)
                            G_IMPLEMENT_INTERFACE(ATK_TYPE_EDITABLE_TEXT, InitEditableText))

void kelvorn_text_view_accessible_init(KelvornTextViewAccessible*) {}

// A tool may hold its reference to the accessible after the widget is destroyed; GTK then returns
// no widget, so callers must be ready for null.
TextView* ViewOf(gpointer accessible)
{
    GtkWidget* widget = gtk_accessible_get_widget(GTK_ACCESSIBLE(accessible));
    return widget != nullptr ? &TextView::Of(widget) : nullptr;
}

// ATK counts characters; the view counts UTF-16 code units.
std::size_t UnitsOf(const TextView& view, gint offset)
{
    // A negative offset means the end of the text, as ATK's -1 does for a range's end. Callers
    // that want a negative start to mean the beginning clamp it to 0 first. A character outside
    // the basic plane takes two units: with one at offset 1, offset 2 is unit 3.
    return offset < 0 ? view.Text().size()
                      : view.Layout().UnitsOfCharacters(static_cast<std::size_t>(offset));
}

gint OffsetOf(const TextView& view, std::size_t units)
{
    return static_cast<gint>(view.Layout().CharactersBefore(units));
}

// A screen reader asking for more text than memory allows gets none.
gchar* TextBetween(const TextView& view, std::size_t start, std::size_t end)
{
    const std::u16string_view text = view.Text();
    // The end is clamped first and the start then to it, so a reversed or overlong range becomes
    // an empty one and substr cannot throw. In a text of 6 units, start 9 and end 4 both become 4.
    end = std::min(end, text.size());
    start = std::min(start, end);
    // The callers are C code, which an exception must not pass through.
    try
    {
        return DisplayUtf8Copy(text.substr(start, end - start));
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

// The caller owns the returned string and releases it with g_free, as GetCharacterAtOffset does.
// An end of -1 reads to the end of the text.
gchar* GetText(AtkText* accessible, gint start, gint end)
{
    const TextView* view = ViewOf(accessible);
    return view != nullptr ? TextBetween(*view, UnitsOf(*view, start), UnitsOf(*view, end))
                           : nullptr;
}

gint GetCharacterCount(AtkText* accessible)
{
    const TextView* view = ViewOf(accessible);
    return view != nullptr ? OffsetOf(*view, view->Text().size()) : 0;
}

gunichar GetCharacterAtOffset(AtkText* accessible, gint offset)
{
    gchar* text = GetText(accessible, offset, offset + 1);
    // At the end of the text the range is empty and the answer 0. Offset -1 gives 0 too: it asks
    // for the range from the text's end to 0, which TextBetween clamps to nothing.
    const gunichar c = text != nullptr && *text != '\0' ? g_utf8_get_char(text) : 0;
    g_free(text);
    return c;
}

gint GetCaretOffset(AtkText* accessible)
{
    const TextView* view = ViewOf(accessible);
    return view != nullptr ? OffsetOf(*view, view->Selection().Caret().index) : 0;
}

// Moves the selection there is, as GTK's view does: with nothing selected there is none to move,
// and a tool adds one instead.
gboolean SetSelection(AtkText* accessible, gint number, gint start, gint end)
{
    TextView* view = ViewOf(accessible);
    if (view == nullptr || number != 0 || view->Selection().Empty())
        return FALSE;
    // The start becomes the anchor and the end the caret, so the caret finishes at the end offset.
    view->Select(UnitsOf(*view, start), UnitsOf(*view, end));
    return TRUE;
}

gboolean SetCaretOffset(AtkText* accessible, gint offset)
{
    TextView* view = ViewOf(accessible);
    if (view == nullptr)
        return FALSE;
    // Anchor and caret at the same place leave nothing selected, so moving the caret drops any
    // selection.
    view->Select(UnitsOf(*view, offset), UnitsOf(*view, offset));
    return TRUE;
}

gint GetNSelections(AtkText* accessible)
{
    const TextView* view = ViewOf(accessible);
    // The view has a single selection, so the count is 0 or 1, and the other selection calls
    // accept no number but 0.
    return view != nullptr && !view->Selection().Empty() ? 1 : 0;
}

gchar* GetSelection(AtkText* accessible, gint number, gint* start, gint* end)
{
    const TextView* view = ViewOf(accessible);
    *start = *end = 0;
    if (view == nullptr || number != 0 || view->Selection().Empty())
        return nullptr;
    *start = OffsetOf(*view, view->Selection().Start());
    *end = OffsetOf(*view, view->Selection().End());
    // The text is cut by the view's own units; the offsets handed back are in characters, so their
    // difference can be smaller than the number of units copied.
    return TextBetween(*view, view->Selection().Start(), view->Selection().End());
}

gboolean RemoveSelection(AtkText* accessible, gint number)
{
    TextView* view = ViewOf(accessible);
    if (view == nullptr || number != 0)
        return FALSE;
    // The caret stays where it is and the anchor joins it. With nothing selected this changes
    // nothing and still answers TRUE.
    const std::size_t caret = view->Selection().Caret().index;
    view->Select(caret, caret);
    return TRUE;
}

gboolean AddSelection(AtkText* accessible, gint start, gint end)
{
    TextView* view = ViewOf(accessible);
    // A second selection is refused rather than replacing the first; SetSelection is the call that
    // moves an existing one.
    if (view == nullptr || !view->Selection().Empty())
        return FALSE;
    view->Select(UnitsOf(*view, start), UnitsOf(*view, end));
    return TRUE;
}

// The unit before the one at an offset, that one, or the one after, by ATK's boundaries, as
// GTK's view answers: a unit runs from one boundary to the next, the one at the offset from the
// nearest boundary at or before it to the next after it (for line ends, from the one before it
// to the next at or after it). A character is a code point, CR and LF each one.
enum class Side
{
    Before,
    At,
    After,
};

// Finds the unit at the place first, then steps to its neighbour if asked. For word starts in "one
// two" at 5, going back gives 4 and going forward finds none, so 7: the unit is "two". The one
// before it ends at 4 and starts at 0: "one ". The result is in UTF-16 units.
std::pair<std::size_t, std::size_t> UnitAround(const TextView& view, std::size_t at,
                                               AtkTextBoundary boundary, Side side)
{
    const std::u16string_view text = view.Text();
    const TextLayout& layout = view.Layout();
    const auto rowEdge = [&](std::size_t row) {
        return boundary == ATK_TEXT_BOUNDARY_LINE_START ? layout.Row(row).start
                                                        : layout.Row(row).end;
    };
    const auto pango = [boundary]
    {
        switch (boundary)
        {
        case ATK_TEXT_BOUNDARY_WORD_END:
            return TextBoundary::WordEnd;
        case ATK_TEXT_BOUNDARY_SENTENCE_START:
            return TextBoundary::SentenceStart;
        case ATK_TEXT_BOUNDARY_SENTENCE_END:
            return TextBoundary::SentenceEnd;
        // Word starts land here, and so do characters and lines, whose own cases below never use
        // this value.
        default:
            return TextBoundary::WordStart;
        }
    }();
    // The nearest boundary at or before index or, when strictly, one that lies before it; nothing
    // if there is none.
    const auto before = [&](std::size_t index, bool strictly) -> std::optional<std::size_t>
    {
        switch (boundary)
        {
        case ATK_TEXT_BOUNDARY_CHAR:
            if (!strictly)
                return index;
            if (index == 0)
                return std::nullopt;
            // A surrogate pair is stepped over whole: when it fills units 1 and 2, going back from
            // 3 gives 1. The test for 2 keeps index - 2 from wrapping below zero.
            return index - (index >= 2 && PairAt(text, index - 2) ? 2 : 1);
        case ATK_TEXT_BOUNDARY_LINE_START:
        case ATK_TEXT_BOUNDARY_LINE_END:
            // Counts down from the row holding index. The condition tests row before lowering it,
            // so row 0 is still looked at and the unsigned counter never wraps inside the loop.
            for (std::size_t row = layout.RowOf({index, false}) + 1; row-- > 0;)
                if (rowEdge(row) < index || (!strictly && rowEdge(row) == index))
                    return rowEdge(row);
            return std::nullopt;
        default:
            return BoundaryBefore(text, index, pango, strictly);
        }
    };
    // The mirror of before: the nearest boundary at or after index or, when strictly, one past it.
    const auto after = [&](std::size_t index, bool strictly) -> std::optional<std::size_t>
    {
        switch (boundary)
        {
        case ATK_TEXT_BOUNDARY_CHAR:
            if (!strictly)
                return index;
            if (index >= text.size())
                return std::nullopt;
            return index + (PairAt(text, index) ? 2 : 1);
        case ATK_TEXT_BOUNDARY_LINE_START:
        case ATK_TEXT_BOUNDARY_LINE_END:
            for (std::size_t row = layout.RowOf({index, false}); row < layout.RowCount(); ++row)
                if (rowEdge(row) > index || (!strictly && rowEdge(row) == index))
                    return rowEdge(row);
            return std::nullopt;
        default:
            return BoundaryAfter(text, index, pango, strictly);
        }
    };
    // Where none is found, GTK's search for a start stops where it began going back and at the
    // text's end going forward; for an end, at the text's start going back and where it began
    // going forward. Lines run from the text's start to its end.
    const bool lines =
        boundary == ATK_TEXT_BOUNDARY_LINE_START || boundary == ATK_TEXT_BOUNDARY_LINE_END;
    const bool ends =
        boundary == ATK_TEXT_BOUNDARY_WORD_END || boundary == ATK_TEXT_BOUNDARY_SENTENCE_END;
    // For word ends in "one two" at 1, no end lies before, so the unit starts at 0; the next end
    // is 3, which gives "one".
    const auto back = [&](std::size_t index, bool strictly)
    { return before(index, strictly).value_or(lines || ends ? 0 : index); };
    const auto forth = [&](std::size_t index, bool strictly)
    { return after(index, strictly).value_or(lines || !ends ? text.size() : index); };
    // Decides which side takes a boundary lying exactly at the place. A line end there closes the
    // unit, so the search back is strict; any other boundary there opens the unit, so the search
    // forward is strict. With row ends at 2 and 5, place 2 gives 0 to 2, and place 3 gives 2 to 5.
    const bool lineEnds = boundary == ATK_TEXT_BOUNDARY_LINE_END;
    // Between a CR and its LF is still where the line ends.
    if (lines && at > 0 && at < text.size() && text[at - 1] == u'\r' && text[at] == u'\n')
        --at;
    std::size_t start = back(at, lineEnds);
    std::size_t end = forth(at, !lineEnds);
    if (side == Side::Before)
    {
        // The neighbour shares an edge with the unit at the place, and the strict search from that
        // edge finds its far side. Where nothing lies beyond, both edges meet and the text is
        // empty.
        end = start;
        start = back(start, true);
    }
    else if (side == Side::After)
    {
        start = end;
        end = forth(end, true);
    }
    return {start, end};
}

gchar* TextAround(AtkText* accessible, gint offset, AtkTextBoundary boundary, Side side,
                  gint* start, gint* end)
{
    *start = *end = 0;
    const TextView* view = ViewOf(accessible);
    if (view == nullptr)
        return nullptr;
    // Here a negative offset means the start of the text, unlike in UnitsOf, and one past the end
    // means the end.
    const std::size_t at = std::min(UnitsOf(*view, std::max(0, offset)), view->Text().size());
    const auto [from, to] = UnitAround(*view, at, boundary, side);
    *start = OffsetOf(*view, from);
    *end = OffsetOf(*view, to);
    return TextBetween(*view, from, to);
}

gchar* GetTextBeforeOffset(AtkText* accessible, gint offset, AtkTextBoundary boundary, gint* start,
                           gint* end)
{
    return TextAround(accessible, offset, boundary, Side::Before, start, end);
}

gchar* GetTextAtOffset(AtkText* accessible, gint offset, AtkTextBoundary boundary, gint* start,
                       gint* end)
{
    return TextAround(accessible, offset, boundary, Side::At, start, end);
}

gchar* GetTextAfterOffset(AtkText* accessible, gint offset, AtkTextBoundary boundary, gint* start,
                          gint* end)
{
    return TextAround(accessible, offset, boundary, Side::After, start, end);
}

// Where the view's own coordinates start, in those a tool asks in: the screen's or the
// window's.
GdkPoint OriginOf(GtkWidget* widget, AtkCoordType coordinates)
{
    GdkPoint origin{0, 0};
    if (coordinates == ATK_XY_SCREEN)
        gdk_window_get_origin(gtk_widget_get_window(widget), &origin.x, &origin.y);
    else if (coordinates == ATK_XY_WINDOW)
        gtk_widget_translate_coordinates(widget, gtk_widget_get_toplevel(widget), 0, 0, &origin.x,
                                         &origin.y);
    return origin;
}

// For magnifiers and pointer review: where a character stands on the screen or in the window.
void GetCharacterExtents(AtkText* accessible, gint offset, gint* x, gint* y, gint* width,
                         gint* height, AtkCoordType coordinates)
{
    *x = *y = *width = *height = 0;
    const TextView* view = ViewOf(accessible);
    // UnitsOf would take a negative offset for the text's end, so it is turned away here and the
    // extents stay zero.
    if (view == nullptr || offset < 0)
        return;
    GtkWidget* widget = gtk_accessible_get_widget(GTK_ACCESSIBLE(accessible));
    // A widget not yet realized has no window, and so no origin to measure from.
    if (gtk_widget_get_window(widget) == nullptr)
        return;
    const GdkRectangle box = view->CharacterBox(UnitsOf(*view, offset));
    const GdkPoint origin = OriginOf(widget, coordinates);
    *x = origin.x + box.x;
    *y = origin.y + box.y;
    *width = box.width;
    *height = box.height;
}

// The character under a point, for pointer review; -1 outside the box.
gint GetOffsetAtPoint(AtkText* accessible, gint x, gint y, AtkCoordType coordinates)
{
    TextView* view = ViewOf(accessible);
    if (view == nullptr)
        return -1;
    GtkWidget* widget = gtk_accessible_get_widget(GTK_ACCESSIBLE(accessible));
    if (gtk_widget_get_window(widget) == nullptr)
        return -1;
    const GdkPoint origin = OriginOf(widget, coordinates);
    // From the tool's coordinates to the view's: with the origin at 200, x 210 becomes 10. Valid
    // places run from 0 to one less than the width and the height.
    x -= origin.x;
    y -= origin.y;
    if (x < 0 || y < 0 || x >= gtk_widget_get_allocated_width(widget) ||
        y >= gtk_widget_get_allocated_height(widget))
        return -1;
    return OffsetOf(*view, view->CharacterAt(x, y));
}

void InitText(AtkTextIface* text)
{
    text->get_character_extents = GetCharacterExtents;
    text->get_offset_at_point = GetOffsetAtPoint;
    text->get_text = GetText;
    text->get_character_count = GetCharacterCount;
    text->get_character_at_offset = GetCharacterAtOffset;
    text->get_caret_offset = GetCaretOffset;
    text->set_caret_offset = SetCaretOffset;
    text->get_n_selections = GetNSelections;
    text->get_selection = GetSelection;
    text->add_selection = AddSelection;
    text->remove_selection = RemoveSelection;
    text->set_selection = SetSelection;
    text->get_text_before_offset = GetTextBeforeOffset;
    text->get_text_at_offset = GetTextAtOffset;
    text->get_text_after_offset = GetTextAfterOffset;
    text->get_run_attributes = RunAttributes;
    text->get_default_attributes = DefaultAttributes;
}

// What an assistive tool writes. ATK counts positions in characters and the text to insert in
// bytes.
TextView* EditableViewOf(gpointer accessible)
{
    // Null stands for a missing view and a read-only one alike, so the writers below need one
    // test. After TextView::Detach the view counts as read-only.
    TextView* view = ViewOf(accessible);
    return view != nullptr && view->Editable() ? view : nullptr;
}

void SetTextContents(AtkEditableText* accessible, const gchar* text)
{
    // The whole text is one replaced range. The conversion sits inside Reporting as well, since it
    // allocates and can throw.
    if (TextView* view = EditableViewOf(accessible))
        Reporting([&] { view->EditAsTool(0, view->Text().size(), Utf8ToUtf16(text)); });
}

void InsertText(AtkEditableText* accessible, const gchar* text, gint length, gint* position)
{
    TextView* view = EditableViewOf(accessible);
    if (view == nullptr || text == nullptr || position == nullptr)
        return;
    // A negative length means the text ends at its null byte.
    const std::string_view utf8(text,
                                length < 0 ? std::strlen(text) : static_cast<std::size_t>(length));
    Reporting(
        [&]
        {
            // Converted before the view is touched: if this throws, both the text and the tool's
            // position stay as they were.
            const std::u16string inserted = Utf8ToUtf16(utf8);
            // After the edit the position moves past what was inserted, in characters and not
            // bytes: an "é" of two UTF-8 bytes moves it by 1.
            view->EditAsTool(UnitsOf(*view, std::max(0, *position)), 0, inserted);
            *position +=
                static_cast<gint>(g_utf8_strlen(utf8.data(), static_cast<gssize>(utf8.size())));
        });
}

void DeleteText(AtkEditableText* accessible, gint start, gint end)
{
    TextView* view = EditableViewOf(accessible);
    if (view == nullptr)
        return;
    const std::size_t from = UnitsOf(*view, std::max(0, start));
    // Keeps the count from wrapping when the range is reversed: start 5 and end 2 remove nothing.
    // An end of -1 deletes to the end of the text.
    const std::size_t to = std::max(from, UnitsOf(*view, end));
    Reporting([&] { view->EditAsTool(from, to - from, {}); });
}

void CopyText(AtkEditableText* accessible, gint start, gint end)
{
    // Copying changes nothing in the text, so a read-only view allows it too.
    if (const TextView* view = ViewOf(accessible))
        Reporting(
            [&]
            { view->CopyToClipboard(UnitsOf(*view, std::max(0, start)), UnitsOf(*view, end)); });
}

void CutText(AtkEditableText* accessible, gint start, gint end)
{
    if (TextView* view = EditableViewOf(accessible))
        Reporting([&]
                  { view->CutAsTool(UnitsOf(*view, std::max(0, start)), UnitsOf(*view, end)); });
}

void PasteText(AtkEditableText* accessible, gint position)
{
    // The clipboard's text arrives in a later callback, so the text may be unchanged when this
    // returns. PasteAsTool remembers the place, and the callback checks again that the view is
    // editable and clamps the place to the text as it then is.
    if (TextView* view = EditableViewOf(accessible))
        Reporting([&] { view->PasteAsTool(UnitsOf(*view, std::max(0, position))); });
}

void InitEditableText(AtkEditableTextIface* text)
{
    text->set_text_contents = SetTextContents;
    text->insert_text = InsertText;
    text->delete_text = DeleteText;
    text->copy_text = CopyText;
    text->cut_text = CutText;
    text->paste_text = PasteText;
}

void Initialize(AtkObject* accessible, gpointer widget)
{
    ATK_OBJECT_CLASS(kelvorn_text_view_accessible_parent_class)->initialize(accessible, widget);
    atk_object_set_role(accessible, ATK_ROLE_TEXT);
    // The view keeps this plain pointer, without a reference, to announce changes through it, such
    // as becoming editable in SetEditable.
    TextView::Of(GTK_WIDGET(widget)).SetAccessible(accessible);
}

AtkStateSet* RefStateSet(AtkObject* accessible)
{
    // The parent returns a new reference, which passes on to our caller; it is not released here.
    AtkStateSet* states =
        ATK_OBJECT_CLASS(kelvorn_text_view_accessible_parent_class)->ref_state_set(accessible);
    if (gtk_accessible_get_widget(GTK_ACCESSIBLE(accessible)) != nullptr)
    {
        atk_state_set_add_state(states, ATK_STATE_MULTI_LINE);
        const TextView* view = ViewOf(accessible);
        // Exactly one of the two states is added, read afresh at each call, so the answer follows
        // SetEditable and Detach.
        atk_state_set_add_state(states, view != nullptr && view->Editable() ? ATK_STATE_EDITABLE
                                                                            : ATK_STATE_READ_ONLY);
        atk_state_set_add_state(states, ATK_STATE_SELECTABLE_TEXT);
    }
    return states;
}

void kelvorn_text_view_accessible_class_init(KelvornTextViewAccessibleClass* type)
{
    // Everything not replaced here is inherited from GTK's widget accessible. The macro has stored
    // the parent class before this runs, so both replacements can call it.
    AtkObjectClass* atkClass = ATK_OBJECT_CLASS(type);
    atkClass->initialize = Initialize;
    atkClass->ref_state_set = RefStateSet;
}

} // namespace

// The one name visible outside the anonymous namespace; the first call registers the type.
GType TextViewAccessibleType()
{
    return kelvorn_text_view_accessible_get_type();
}
