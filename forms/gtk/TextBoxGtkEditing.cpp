// The box's clipboards and dropped text: the transport of what the box copies and pastes, and
// of the selection dragged out of it or text dropped onto it.

#include "ClipboardText.h"
#include "PasteRoom.h"
#include "TextBoxGtk.h"
#include "TextBoxGtkAccessible.h"
#include "Utf16.h"
#include "conversion/HexEscape.h"
#include "forms/Forms.h"
#include "forms/StdCtrls.h"

#include <algorithm>

namespace
{

GdkAtom SelectionOf(Clipboard clipboard)
{
    return clipboard == Clipboard::Primary ? GDK_SELECTION_PRIMARY : GDK_SELECTION_CLIPBOARD;
}

} // namespace

// An editable box takes text from the input method and from drops.
void TextBoxGtk::SetEditable(bool editable)
{
    // Without this, setting the same state again would redo the drop target and tell screen
    // readers of a change that did not happen.
    if (editable == box_.Editable())
        return;
    box_.SetEditable(editable);
    // Connected once, the first time the box becomes editable, and kept if it turns read-only
    // later.
    if (editable && !inputMethod_)
        ConnectInputMethod();
    if (editable)
    {
        // Only the drop itself is left to GTK's default handling; DragMoved answers the motion.
        // The target list starts out null, and the next call fills it with the text types.
        gtk_drag_dest_set(widget_, GTK_DEST_DEFAULT_DROP, nullptr, 0,
                          static_cast<GdkDragAction>(GDK_ACTION_COPY | GDK_ACTION_MOVE));
        gtk_drag_dest_add_text_targets(widget_);
    }
    else
        gtk_drag_dest_unset(widget_);
    if (accessible_ != nullptr)
        atk_object_notify_state_change(accessible_, ATK_STATE_EDITABLE, editable);
}

void TextBoxGtk::Detach()
{
    // The owner is let go first, so nothing that the change of state sets off can reach the memo.
    owner_ = nullptr;
    SetEditable(false);
}

void TextBoxGtk::PutOnClipboard(Clipboard clipboard, std::u16string_view text)
{
    const std::string utf8 = TextToUtf8(text);
    // GTK copies the text, so the local string may go at the end of the call. The length is given
    // in bytes.
    gtk_clipboard_set_text(gtk_widget_get_clipboard(widget_, SelectionOf(clipboard)), utf8.data(),
                           static_cast<gint>(utf8.size()));
}

void TextBoxGtk::RequestClipboardText(Clipboard clipboard, PasteTarget target)
{
    // The text may arrive later, so the callback keeps its own copy of the target and finds the
    // box again from the widget it is handed, not from a captured this.
    RequestSelectionText(widget_, SelectionOf(clipboard),
                         [target](GtkWidget* widget, std::string_view utf8)
                         { Of(widget).Pasted(utf8, target); });
}

// A paste too large for the memory left is refused and reported, and both boxes keep what
// they held.
void TextBoxGtk::Pasted(std::string_view utf8, PasteTarget target)
{
    // Asked on arrival, not only at the request, because the box may have been detached or made
    // read-only in between.
    if (!box_.Editable())
        return;
    Application->Dispatch(
        [&](TObject*)
        {
            // Text pasted over a selection goes in at its start; otherwise the target names the
            // place. The text may have shrunk since the request, so the place is capped at its
            // present size.
            const std::size_t at =
                target.kind == PasteTarget::Kind::Selection ? box_.Selection().Start() : target.at;
            // The check has to come before the paste, while the text is still untouched.
            EnsureRoomForPaste(Text(), std::min(at, Text().size()), utf8);
            box_.Paste(Utf8ToUtf16(utf8), target);
        },
        owner_);
}

// The selection is dragged as text, which moves out of an editable box where it is dropped
// with the move action.
void TextBoxGtk::DragSelection(const GdkEventMotion& event)
{
    // Cleared so that the next move of the pointer does not begin a second drag.
    pressedInSelection_ = false;
    box_.SelectionDragStarted();
    GtkTargetList* targets = gtk_target_list_new(nullptr, 0);
    gtk_target_list_add_text_targets(targets, 0);
    // The drag starts from the point of the press, not from where the pointer has got to since. A
    // read-only box offers copying alone, so its text cannot be moved out.
    gtk_drag_begin_with_coordinates(
        widget_, targets,
        box_.Editable() ? static_cast<GdkDragAction>(GDK_ACTION_COPY | GDK_ACTION_MOVE)
                        : GDK_ACTION_COPY,
        1, reinterpret_cast<GdkEvent*>(const_cast<GdkEventMotion*>(&event)),
        static_cast<gint>(pressX_), static_cast<gint>(pressY_));
    // The drag keeps its own reference to the list.
    gtk_target_list_unref(targets);
}

void TextBoxGtk::DraggedTextAsked(GtkSelectionData* data) const
{
    const std::string utf8 = TextToUtf8(box_.DraggedText());
    gtk_selection_data_set_text(data, utf8.data(), static_cast<gint>(utf8.size()));
}

void TextBoxGtk::DraggedTextMoved()
{
    box_.DraggedTextMovedAway();
}

bool TextBoxGtk::DragMoved(GdkDragContext* context, guint time) const
{
    // An action of 0 tells the source that nothing can be dropped here. The motion counts as
    // handled either way, hence true in both cases.
    if (!box_.Editable() || gtk_drag_dest_find_target(widget_, context, nullptr) == GDK_NONE)
    {
        gdk_drag_status(context, static_cast<GdkDragAction>(0), time);
        return true;
    }
    const GdkDragAction suggested = gdk_drag_context_get_suggested_action(context);
    const bool moves =
        box_.DropMoves(gtk_drag_get_source_widget(context) == widget_,
                       (gdk_drag_context_get_actions(context) & GDK_ACTION_MOVE) != 0,
                       suggested == GDK_ACTION_MOVE);
    // Where the box does not ask for a move, the action suggested by GDK stands.
    gdk_drag_status(context, moves ? GDK_ACTION_MOVE : suggested, time);
    return true;
}

// Dropped text arrives as it was offered, in whichever form of text.
void TextBoxGtk::DataDropped(GdkDragContext* context, int x, int y, GtkSelectionData* data,
                             guint time)
{
    const gint length = gtk_selection_data_get_length(data);
    const GMemoryPtr<gchar> type(gdk_atom_name(gtk_selection_data_get_data_type(data)));
    // GTK gives a negative length when the data could not be fetched. It must be turned away
    // before the cast to size_t below, which would make it huge.
    if (!box_.Editable() || length < 0 || !IsTextType(type.get()))
        return gtk_drag_finish(context, FALSE, FALSE, time);
    const std::string utf8 = SelectionTextAsUtf8(
        gtk_widget_get_display(widget_), type.get(), gtk_selection_data_get_format(data),
        {reinterpret_cast<const char*>(gtk_selection_data_get_data(data)),
         static_cast<std::size_t>(length)});
    const bool fromHere = gtk_drag_get_source_widget(context) == widget_;
    const bool moved = gdk_drag_context_get_selected_action(context) == GDK_ACTION_MOVE;
    bool taken = false;
    Application->Dispatch(
        [&](TObject*)
        {
            // The room is checked at the place of the drop before the text changes. If the check
            // throws, Drop never runs and taken stays false, which the source is then told.
            EnsureRoomForPaste(Text(), box_.PlaceAt(PointOf(x, y)).index, utf8);
            taken = box_.Drop(Utf8ToUtf16(utf8), PointOf(x, y), fromHere, moved);
        },
        owner_);
    // The source is asked to delete its text only after a move that was taken from another widget.
    // For a move within this box no deletion is requested, as Drop has been told through fromHere
    // where the text came from.
    gtk_drag_finish(context, taken, taken && moved && !fromHere, time);
}
