// The box as ATK sees it: a text a screen reader reads and an editable one writes. Every answer
// is the box's own, in ATK's terms: characters for code units, its boundaries for the box's
// units, the widget's window for the text area.

#include "TextBoxGtkAccessible.h"

#include "DisplayText.h"
#include "TextBoxGtk.h"
#include "TextBoxGtkAttributes.h"
#include "TextBoxGtkOffsets.h"
#include "TextBoxGtkPlaces.h"
#include "Utf16.h"
#include "forms/Guarded.h"

#include <algorithm>
#include <cstring>
#include <gtk/gtk-a11y.h>
#include <new>

namespace
{

// A container's, as GTK's own text view's is: the box holds the view that opens the emoji
// chooser, which assistive tools are not shown.
struct KelvornTextViewAccessible
{
    // GObject casts between an instance and its parent type by address, so the parent has to stay
    // the first member.
    GtkContainerAccessible parent;
};

// The parent's class structure comes first for the same reason as in the instance.
struct KelvornTextViewAccessibleClass
{
    GtkContainerAccessibleClass parentClass;
};

// Declared ahead because the type definition below names both, while their bodies need the
// functions that follow it.
void InitText(AtkTextIface* text);
void InitEditableText(AtkEditableTextIface* text);

// Generates the get_type function, which registers the type at its first call, and the
// parent_class pointer through which Initialize and RefStateSet chain up.
G_DEFINE_TYPE_WITH_CODE(KelvornTextViewAccessible, kelvorn_text_view_accessible,
                        GTK_TYPE_CONTAINER_ACCESSIBLE,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_TEXT, InitText)
                            G_IMPLEMENT_INTERFACE(ATK_TYPE_EDITABLE_TEXT, InitEditableText))

void kelvorn_text_view_accessible_init(KelvornTextViewAccessible*) {}

// There may be no view behind the accessible. The functions below then give a neutral answer:
// zero, FALSE, a null pointer, or no edit at all.
TextBox* BoxOf(gpointer accessible)
{
    TextBoxGtk* view = AccessibleView(accessible);
    return view != nullptr ? &view->Box() : nullptr;
}

// Null stands for a missing box and a read-only one alike, so the editing functions need a single
// test. Copying goes through BoxOf, since it changes nothing.
TextBox* EditableBoxOf(gpointer accessible)
{
    TextBox* box = BoxOf(accessible);
    return box != nullptr && box->Editable() ? box : nullptr;
}

// A span as ATK gives it, in characters, either end -1 for the text's end, and either end
// first, as GTK's view takes it.
TextSpan SpanOf(const TextBox& box, gint start, gint end)
{
    // In a text of ten plain letters, start -1 and end 3 become 10 and 3, and the span is 3 to 10.
    // The sorting also keeps the span's length from wrapping below zero.
    const std::size_t from = UnitsOf(box, start);
    const std::size_t to = UnitsOf(box, end);
    return {std::min(from, to), std::max(from, to)};
}

// A screen reader asking for more text than memory allows gets none.
gchar* TextBetween(const TextBox& box, std::size_t start, std::size_t end)
{
    const std::u16string_view text = box.Text();
    // The end is clamped to the text before the start is clamped to the end. With six units, start
    // 8 and end 9 both become 6, an empty text, where substr would throw for a start past the end.
    end = std::min(end, text.size());
    start = std::min(start, end);
    try
    {
        // The copy belongs to the caller, who frees it with g_free.
        return DisplayUtf8Copy(text.substr(start, end - start));
    }
    catch (const std::bad_alloc&)
    {
        // The callers are C code, which no C++ exception may pass through.
        return nullptr;
    }
}

gchar* GetText(AtkText* accessible, gint start, gint end)
{
    const TextBox* box = BoxOf(accessible);
    // The ends are not swapped here as SpanOf swaps them: a start behind the end gives an empty
    // text. An end of -1 reads to the end of the text.
    return box != nullptr ? TextBetween(*box, UnitsOf(*box, start), UnitsOf(*box, end)) : nullptr;
}

gint GetCharacterCount(AtkText* accessible)
{
    const TextBox* box = BoxOf(accessible);
    return box != nullptr ? OffsetOf(*box, box->Text().size()) : 0;
}

gunichar GetCharacterAtOffset(AtkText* accessible, gint offset)
{
    // Offset -1 asks for the text from its end to 0, which TextBetween clamps to an empty string,
    // so the answer is 0. A failed copy gives 0 too, and g_free takes the null.
    gchar* text = GetText(accessible, offset, offset + 1);
    const gunichar c = text != nullptr && *text != '\0' ? g_utf8_get_char(text) : 0;
    g_free(text);
    return c;
}

gint GetCaretOffset(AtkText* accessible)
{
    const TextBox* box = BoxOf(accessible);
    return box != nullptr ? OffsetOf(*box, box->Selection().Caret().index) : 0;
}

gboolean SetCaretOffset(AtkText* accessible, gint offset)
{
    TextBox* box = BoxOf(accessible);
    if (box == nullptr)
        return FALSE;
    // Both ends are the same place, so whatever was selected no longer is.
    box->Select(UnitsOf(*box, offset), UnitsOf(*box, offset));
    return TRUE;
}

gint GetNSelections(AtkText* accessible)
{
    const TextBox* box = BoxOf(accessible);
    // The box has one selection at most, which is why the functions below refuse a selection
    // number other than 0.
    return box != nullptr && !box->Selection().Empty() ? 1 : 0;
}

gchar* GetSelection(AtkText* accessible, gint number, gint* start, gint* end)
{
    const TextBox* box = BoxOf(accessible);
    *start = *end = 0;
    // Both ends have been set to 0 by now, so a caller that ignores the null result still reads
    // defined values.
    if (box == nullptr || number != 0 || box->Selection().Empty())
        return nullptr;
    const TextSelection& selection = box->Selection();
    *start = OffsetOf(*box, selection.Start());
    *end = OffsetOf(*box, selection.End());
    return TextBetween(*box, selection.Start(), selection.End());
}

// Moves the selection there is, as GTK's view does: with nothing selected there is none to move,
// and a tool adds one instead.
gboolean SetSelection(AtkText* accessible, gint number, gint start, gint end)
{
    TextBox* box = BoxOf(accessible);
    if (box == nullptr || number != 0 || box->Selection().Empty())
        return FALSE;
    // The ends are passed on in the order given, without the sorting of SpanOf.
    box->Select(UnitsOf(*box, start), UnitsOf(*box, end));
    return TRUE;
}

gboolean AddSelection(AtkText* accessible, gint start, gint end)
{
    TextBox* box = BoxOf(accessible);
    // The opposite condition to SetSelection: with room for one selection, another can be added
    // only while nothing is selected.
    if (box == nullptr || !box->Selection().Empty())
        return FALSE;
    box->Select(UnitsOf(*box, start), UnitsOf(*box, end));
    return TRUE;
}

gboolean RemoveSelection(AtkText* accessible, gint number)
{
    TextBox* box = BoxOf(accessible);
    if (box == nullptr || number != 0 || box->Selection().Empty())
        return FALSE;
    // Collapsing to the caret drops the selection without moving the caret to its other end.
    const std::size_t caret = box->Selection().Caret().index;
    box->Select(caret, caret);
    return TRUE;
}

ReadingBoundary BoundaryOf(AtkTextBoundary boundary)
{
    switch (boundary)
    {
    case ATK_TEXT_BOUNDARY_CHAR:
        return ReadingBoundary::Character;
    case ATK_TEXT_BOUNDARY_WORD_START:
        return ReadingBoundary::WordStart;
    case ATK_TEXT_BOUNDARY_WORD_END:
        return ReadingBoundary::WordEnd;
    case ATK_TEXT_BOUNDARY_SENTENCE_START:
        return ReadingBoundary::SentenceStart;
    case ATK_TEXT_BOUNDARY_SENTENCE_END:
        return ReadingBoundary::SentenceEnd;
    case ATK_TEXT_BOUNDARY_LINE_START:
        return ReadingBoundary::LineStart;
    case ATK_TEXT_BOUNDARY_LINE_END:
        return ReadingBoundary::LineEnd;
    }
    // Reached only by a value outside the enumeration, which a C caller can pass.
    return ReadingBoundary::Character;
}

// Shared by the three functions below, which differ only in the side they ask for. The offset is
// turned into code units, the box finds the unit there, and its ends go back to the caller in
// characters along with its text.
gchar* TextAround(AtkText* accessible, gint offset, AtkTextBoundary boundary, ReadingSide side,
                  gint* start, gint* end)
{
    *start = *end = 0;
    const TextBox* box = BoxOf(accessible);
    if (box == nullptr)
        return nullptr;
    // An offset before the text is its end, as GTK's view reads it.
    const TextSpan unit = box->Units().Around(UnitsOf(*box, offset), BoundaryOf(boundary), side);
    *start = OffsetOf(*box, unit.start);
    *end = OffsetOf(*box, unit.end);
    return TextBetween(*box, unit.start, unit.end);
}

gchar* GetTextBeforeOffset(AtkText* accessible, gint offset, AtkTextBoundary boundary, gint* start,
                           gint* end)
{
    return TextAround(accessible, offset, boundary, ReadingSide::Before, start, end);
}

gchar* GetTextAtOffset(AtkText* accessible, gint offset, AtkTextBoundary boundary, gint* start,
                       gint* end)
{
    return TextAround(accessible, offset, boundary, ReadingSide::At, start, end);
}

gchar* GetTextAfterOffset(AtkText* accessible, gint offset, AtkTextBoundary boundary, gint* start,
                          gint* end)
{
    return TextAround(accessible, offset, boundary, ReadingSide::After, start, end);
}

// Fills the interface's table when the type is set up. RunAttributes and DefaultAttributes come
// from TextBoxGtkAttributes, the other functions for text content and selection from above.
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
    text->scroll_substring_to = ScrollSubstringTo;
}

// ATK counts positions in characters and the text to insert in bytes.
void SetTextContents(AtkEditableText* accessible, const gchar* text)
{
    // Replaces everything from 0 to the size of the text, in code units, as a single edit.
    if (TextBox* box = EditableBoxOf(accessible))
        Reporting([&] { box->EditAsTool(0, box->Text().size(), Utf8ToUtf16(text)); });
}

void InsertText(AtkEditableText* accessible, const gchar* text, gint length, gint* position)
{
    TextBox* box = EditableBoxOf(accessible);
    if (box == nullptr || text == nullptr || position == nullptr)
        return;
    // A negative length means that the text ends at its null byte. Otherwise the length rules, in
    // bytes, and no null byte need follow.
    const std::string_view utf8(text,
                                length < 0 ? std::strlen(text) : static_cast<std::size_t>(length));
    // The position moves on only after the edit has returned, so an edit that throws leaves it
    // where it was. It moves by characters, not bytes: inserting "é!", three bytes, at 4 gives 6.
    Reporting(
        [&]
        {
            box->EditAsTool(UnitsOf(*box, *position), 0, Utf8ToUtf16(utf8));
            *position +=
                static_cast<gint>(g_utf8_strlen(utf8.data(), static_cast<gssize>(utf8.size())));
        });
}

void DeleteText(AtkEditableText* accessible, gint start, gint end)
{
    if (TextBox* box = EditableBoxOf(accessible))
        Reporting(
            [&]
            {
                // A deletion is an edit that puts an empty text in place of the span.
                const TextSpan span = SpanOf(*box, start, end);
                box->EditAsTool(span.start, span.Length(), {});
            });
}

void CopyText(AtkEditableText* accessible, gint start, gint end)
{
    if (TextBox* box = BoxOf(accessible))
        Reporting([&] { box->CopyAsTool(SpanOf(*box, start, end)); });
}

void CutText(AtkEditableText* accessible, gint start, gint end)
{
    // Cutting removes text, so unlike copying it needs an editable box.
    if (TextBox* box = EditableBoxOf(accessible))
        Reporting([&] { box->CutAsTool(SpanOf(*box, start, end)); });
}

void PasteText(AtkEditableText* accessible, gint position)
{
    if (TextBox* box = EditableBoxOf(accessible))
        Reporting([&] { box->PasteAsTool(UnitsOf(*box, position)); });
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
    // The parent's part comes first, so the accessible is set up before the view learns of it.
    ATK_OBJECT_CLASS(kelvorn_text_view_accessible_parent_class)->initialize(accessible, widget);
    atk_object_set_role(accessible, ATK_ROLE_TEXT);
    // From here on the view's Tell has an object to emit its signals on; before this it returns at
    // once.
    TextBoxGtk::Of(GTK_WIDGET(widget)).SetAccessible(accessible);
}

AtkStateSet* RefStateSet(AtkObject* accessible)
{
    // The parent returns a reference of the caller's own. The set is added to in place and that
    // same reference passed on.
    AtkStateSet* states =
        ATK_OBJECT_CLASS(kelvorn_text_view_accessible_parent_class)->ref_state_set(accessible);
    // As GTK's view: a box that cannot be edited says only that it is not editable.
    if (const TextBox* box = BoxOf(accessible))
    {
        atk_state_set_add_state(states, ATK_STATE_MULTI_LINE);
        if (box->Editable())
            atk_state_set_add_state(states, ATK_STATE_EDITABLE);
    }
    return states;
}

void kelvorn_text_view_accessible_class_init(KelvornTextViewAccessibleClass* type)
{
    AtkObjectClass* atkClass = ATK_OBJECT_CLASS(type);
    atkClass->initialize = Initialize;
    atkClass->ref_state_set = RefStateSet;
}

} // namespace

GType TextBoxAccessibleType()
{
    // The generated function has internal linkage inside the unnamed namespace, so other files
    // reach the type through this one.
    return kelvorn_text_view_accessible_get_type();
}
