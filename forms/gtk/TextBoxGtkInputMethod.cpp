// The input method of an editable box: every key goes to it first (typing included, as GTK's
// simple context turns keys into characters), what it composes shows at the caret, and what it
// commits goes in as typing. IBus and Fcitx come through GTK's input-method modules.

#include "DisplayText.h"
#include "TextBoxGtk.h"
#include "Utf16.h"
#include "forms/Guarded.h"

#include <algorithm>

namespace
{

// How much of the paragraph around the caret an input method is shown, each way, for the
// context its suggestions and its deletions need.
constexpr std::size_t SurroundingUnits = 1000;

} // namespace

void TextBoxGtk::ConnectInputMethod()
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

void TextBoxGtk::Realized()
{
    if (inputMethod_)
        gtk_im_context_set_client_window(inputMethod_.get(), gtk_widget_get_window(widget_));
}

void TextBoxGtk::Unrealizing()
{
    if (inputMethod_)
        gtk_im_context_set_client_window(inputMethod_.get(), nullptr);
}

void TextBoxGtk::Committed(GtkIMContext*, gchar* text, gpointer data)
{
    auto& self = *static_cast<TextBoxGtk*>(data);
    Reporting([&] { self.box_.Type(Utf8ToUtf16(text)); });
}

// The composition's cursor comes in characters, its look in bytes of its text.
void TextBoxGtk::PreeditChanged(GtkIMContext* context, gpointer data)
{
    auto& self = *static_cast<TextBoxGtk*>(data);
    gchar* text = nullptr;
    PangoAttrList* attributes = nullptr;
    gint cursor = 0;
    gtk_im_context_get_preedit_string(context, &text, &attributes, &cursor);
    const GMemoryPtr<gchar> owned(text);
    self.compositionAttributes_.reset(attributes);
    Quietly(
        [&]
        {
            const std::string_view utf8(text);
            const auto cursorBytes = static_cast<std::size_t>(
                g_utf8_offset_to_pointer(text, std::max(0, cursor)) - text);
            self.box_.Compose(
                Utf8ToUtf16(utf8),
                Utf8ToUtf16(utf8.substr(0, std::min(cursorBytes, utf8.size()))).size());
        });
    g_signal_emit_by_name(self.widget_, "preedit-changed", text);
}

gboolean TextBoxGtk::SurroundingRetrieved(GtkIMContext* context, gpointer data)
{
    auto& self = *static_cast<TextBoxGtk*>(data);
    const std::u16string_view text = self.Text();
    const std::size_t caret = self.box_.Selection().Caret().index;
    const TextSpan around = self.box_.AroundCaret(SurroundingUnits);
    const std::string before = DisplayUtf8(text.substr(around.start, caret - around.start));
    const std::string surrounding = before + DisplayUtf8(text.substr(caret, around.end - caret));
    gtk_im_context_set_surrounding(context, surrounding.data(),
                                   static_cast<gint>(surrounding.size()),
                                   static_cast<gint>(before.size()));
    return TRUE;
}

gboolean TextBoxGtk::SurroundingDeleted(GtkIMContext*, gint offset, gint count, gpointer data)
{
    auto& self = *static_cast<TextBoxGtk*>(data);
    Reporting([&] { self.box_.DeleteAroundCaret(offset, count); });
    return TRUE;
}

// The candidate window opens beside the caret, or while composing where the composition's own
// cursor stands, as GTK's view tells it. Only the focused box's place matters, and it is told
// as the box takes the focus: a box that is only made does not load the input method before
// the window's first frame.
void TextBoxGtk::PlaceInputMethod()
{
    if (!inputMethod_ || !gtk_widget_has_focus(widget_))
        return;
    GdkRectangle caret = Rectangle(box_.CharacterBox(box_.Selection().Caret().index));
    caret.width = 0;
    if (!box_.Composed().text.empty())
        caret.x = TextMargin + box_.CaretPoint().x / PANGO_SCALE;
    gtk_im_context_set_cursor_location(inputMethod_.get(), &caret);
}
