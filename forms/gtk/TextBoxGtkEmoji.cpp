// GTK's emoji chooser, which GTK 3 keeps to its own text views and entries: a text view of
// GTK's own, a child of the box standing where the box's caret stands and drawn as nothing,
// opens it there on its insert-emoji signal, and what it would insert goes into the box instead.

#include "TextBoxGtk.h"
#include "Utf16.h"
#include "forms/Guarded.h"

#include <algorithm>

void TextBoxGtk::ChooseEmoji()
{
    if (!gtk_widget_get_mapped(widget_))
        return;
    if (emojiOpener_ == nullptr)
        MakeEmojiOpener();
    gtk_widget_show(emojiOpener_);
    PlaceEmojiOpener();
    g_signal_emit_by_name(emojiOpener_, "insert-emoji");
}

void TextBoxGtk::MakeEmojiOpener()
{
    emojiOpener_ = gtk_text_view_new();
    gtk_widget_set_can_focus(emojiOpener_, FALSE);
    gtk_widget_set_opacity(emojiOpener_, 0);
    gtk_widget_set_parent(emojiOpener_, widget_);
    g_signal_connect(gtk_text_view_get_buffer(GTK_TEXT_VIEW(emojiOpener_)), "insert-text",
                     G_CALLBACK(EmojiPicked), this);
}

// Its own caret, at its top left corner, stands on the box's: the chooser points there.
void TextBoxGtk::PlaceEmojiOpener()
{
    if (emojiOpener_ == nullptr || !gtk_widget_get_visible(emojiOpener_))
        return;
    GtkRequisition minimum;
    gtk_widget_get_preferred_size(emojiOpener_, &minimum, nullptr);
    const ViewPoint caret = box_.CaretPoint();
    // In the box's own window, as children of a widget with a window are placed.
    GtkAllocation at{TextMargin + caret.x / PANGO_SCALE, static_cast<int>(caret.y),
                     std::max(1, minimum.width), std::max(box_.View().RowHeight(), minimum.height)};
    gtk_widget_size_allocate(emojiOpener_, &at);
}

void TextBoxGtk::EmojiPicked(GtkTextBuffer* buffer, GtkTextIter*, gchar* text, gint length,
                             gpointer data)
{
    g_signal_stop_emission_by_name(buffer, "insert-text");
    auto& self = *static_cast<TextBoxGtk*>(data);
    gtk_widget_hide(self.emojiOpener_);
    Reporting(
        [&] {
            self.box_.EmojiChosen(Utf8ToUtf16({text, static_cast<std::size_t>(length)}));
        });
}

void TextBoxGtk::ForEachChild(GtkCallback callback, gpointer data) const
{
    if (emojiOpener_ != nullptr)
        callback(emojiOpener_, data);
}

void TextBoxGtk::ChildRemoved(GtkWidget* child)
{
    if (child != emojiOpener_)
        return;
    gtk_widget_unparent(child);
    emojiOpener_ = nullptr;
}

void TextBoxGtk::Destroying()
{
    if (emojiOpener_ != nullptr)
        gtk_widget_destroy(emojiOpener_);
}
