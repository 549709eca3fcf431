// The input method of an editable text view: every key goes to it first (typing included, as
// GTK's simple context turns keys into characters), what it composes shows at the caret, and
// what it commits goes in as typing. IBus and Fcitx come through GTK's input-method modules.

#include "DisplayText.h"
#include "Guarded.h"
#include "TextView.h"
#include "Utf16.h"
#include "conversion/HexEscape.h"
#include "text/CharacterClasses.h"

#include <algorithm>

namespace
{

// How much of the paragraph around the caret an input method is shown, each way, for the
// context its suggestions and its deletions need.
constexpr std::size_t SurroundingUnits = 1000;

} // namespace

void TextView::ConnectInputMethod()
{
    inputMethod_.reset(gtk_im_multicontext_new());
    GtkIMContext* context = inputMethod_.get();
    g_signal_connect(context, "commit", G_CALLBACK(Committed), this);
    g_signal_connect(context, "preedit-changed", G_CALLBACK(PreeditChanged), this);
    g_signal_connect(context, "retrieve-surrounding", G_CALLBACK(SurroundingRetrieved), this);
    g_signal_connect(context, "delete-surrounding", G_CALLBACK(SurroundingDeleted), this);
    if (gtk_widget_get_realized(widget_))
        Realized();
}

void TextView::Realized()
{
    if (inputMethod_)
        gtk_im_context_set_client_window(inputMethod_.get(), gtk_widget_get_window(widget_));
}

void TextView::Unrealizing()
{
    if (inputMethod_)
        gtk_im_context_set_client_window(inputMethod_.get(), nullptr);
}

void TextView::Committed(GtkIMContext*, gchar* text, gpointer data)
{
    auto& view = *static_cast<TextView*>(data);
    Reporting([&] { view.box_.Type(Utf8ToUtf16(text)); });
}

void TextView::PreeditChanged(GtkIMContext* context, gpointer data)
{
    auto& view = *static_cast<TextView*>(data);
    gchar* text = nullptr;
    PangoAttrList* attributes = nullptr;
    gint cursor = 0;
    gtk_im_context_get_preedit_string(context, &text, &attributes, &cursor);
    const GMemoryPtr<gchar> owned(text);
    view.preeditAttributes_.reset(attributes);
    view.preeditCursor_ = cursor;
    try
    {
        view.preedit_ = text;
    }
    catch (...)
    {
        view.preedit_.clear();
    }
    view.RestartBlinking();
    view.PlaceInputMethod();
    gtk_widget_queue_draw(view.widget_);
    g_signal_emit_by_name(view.widget_, "preedit-changed", text);
}

gboolean TextView::SurroundingRetrieved(GtkIMContext* context, gpointer data)
{
    auto& view = *static_cast<TextView*>(data);
    const std::u16string_view text = view.Text();
    const std::size_t caret = view.selection_.Caret().index;
    std::size_t start = caret;
    while (start > 0 && caret - start < SurroundingUnits && !IsLineBreak(text[start - 1]))
        --start;
    std::size_t end = caret;
    while (end < text.size() && end - caret < SurroundingUnits && !IsLineBreak(text[end]))
        ++end;
    const std::string before = DisplayUtf8(text.substr(start, caret - start));
    const std::string surrounding = before + DisplayUtf8(text.substr(caret, end - caret));
    gtk_im_context_set_surrounding(context, surrounding.data(),
                                   static_cast<gint>(surrounding.size()),
                                   static_cast<gint>(before.size()));
    return TRUE;
}

// Offset and count are characters from the caret; the deletion is the user's, as typing is.
gboolean TextView::SurroundingDeleted(GtkIMContext*, gint offset, gint count, gpointer data)
{
    auto& view = *static_cast<TextView*>(data);
    const TextLayout& layout = view.layout_;
    const auto caret = static_cast<long>(layout.CharactersBefore(view.selection_.Caret().index));
    const long total = static_cast<long>(layout.CharactersBefore(view.Text().size()));
    const long first = std::clamp(caret + offset, 0L, total);
    const long last = std::clamp(first + count, first, total);
    const std::size_t start = layout.UnitsOfCharacters(static_cast<std::size_t>(first));
    const std::size_t end = layout.UnitsOfCharacters(static_cast<std::size_t>(last));
    Reporting([&] { view.box_.Replace(start, end - start, {}); });
    return TRUE;
}

// The candidate window opens beside the caret. Only the focused box's place matters, and it
// is told as the box takes the focus: a box that is only made does not load the input method
// before the window's first frame.
void TextView::PlaceInputMethod()
{
    if (!inputMethod_ || !gtk_widget_has_focus(widget_))
        return;
    GdkRectangle caret = CharacterBox(selection_.Caret().index);
    caret.width = 0;
    // While composing, where the composition's own cursor stands, as GTK's view tells it: the
    // candidates follow what is typed.
    if (!preedit_.empty())
    {
        const std::size_t row = layout_.RowOf(selection_.Caret());
        const TextRow& bounds = layout_.Row(row);
        const std::size_t caretInRow =
            std::min(selection_.Caret().index, bounds.end) - bounds.start;
        const GObjectPtr<PangoLayout> pango = RowLayout(row);
        InsertPreedit(pango.get(), caretInRow);
        const auto index =
            DisplayUtf8(std::u16string_view(Text()).substr(bounds.start, caretInRow)).size() +
            static_cast<std::size_t>(g_utf8_offset_to_pointer(preedit_.c_str(), preeditCursor_) -
                                     preedit_.c_str());
        PangoRectangle strong;
        pango_layout_get_cursor_pos(pango.get(), static_cast<int>(index), &strong, nullptr);
        caret.x = (RowLeft(pango.get()) + strong.x) / PANGO_SCALE;
    }
    gtk_im_context_set_cursor_location(inputMethod_.get(), &caret);
}

void TextView::InsertPreedit(PangoLayout* pango, std::size_t caretInRow) const
{
    const std::string text = pango_layout_get_text(pango);
    const std::size_t at =
        DisplayUtf8(std::u16string_view(Text()).substr(
                        layout_.Row(layout_.RowOf(selection_.Caret())).start, caretInRow))
            .size();
    pango_layout_set_text(pango, (text.substr(0, at) + preedit_ + text.substr(at)).c_str(), -1);
    PangoAttrList* shown = pango_layout_get_attributes(pango);
    const std::unique_ptr<PangoAttrList, PangoAttrListUnref> attributes(
        shown != nullptr ? pango_attr_list_copy(shown) : pango_attr_list_new());
    if (preeditAttributes_)
        pango_attr_list_splice(attributes.get(), preeditAttributes_.get(), static_cast<gint>(at),
                               static_cast<gint>(preedit_.size()));
    pango_layout_set_attributes(pango, attributes.get());
}
