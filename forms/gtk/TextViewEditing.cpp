// The editing side of the text view: the user's edits and their undo history, the clipboard,
// dropped text, and what an assistive tool writes.

#include "ClipboardText.h"
#include "PasteRoom.h"
#include "TextView.h"
#include "Utf16.h"
#include "conversion/HexEscape.h"
#include "forms/Forms.h"
#include "forms/StdCtrls.h"

#include <algorithm>
#include <new>
#include <utility>

namespace
{

// The edits made while it lives are undone together.
class OneAction
{
public:
    explicit OneAction(EditHistory& history) : history_(history) { history_.BeginAction(); }
    ~OneAction() { history_.EndAction(); }
    OneAction(const OneAction&) = delete;
    OneAction& operator=(const OneAction&) = delete;

private:
    EditHistory& history_;
};

} // namespace

void TextView::SetOwner(TMemo& owner)
{
    owner_ = &owner;
}

void TextView::SetEditable()
{
    box_.SetEditable(true);
    ConnectInputMethod();
    gtk_drag_dest_set(widget_, GTK_DEST_DEFAULT_DROP, nullptr, 0,
                      static_cast<GdkDragAction>(GDK_ACTION_COPY | GDK_ACTION_MOVE));
    gtk_drag_dest_add_text_targets(widget_);
    if (accessible_ != nullptr)
        atk_object_notify_state_change(accessible_, ATK_STATE_EDITABLE, TRUE);
}

void TextView::Detach()
{
    owner_ = nullptr;
    box_.SetEditable(false);
}

void TextView::Edited()
{
    ConfigureAdjustment();
    SelectionChanged();
    if (owner_ != nullptr)
        owner_->Change();
}

bool TextView::EditedWhole()
{
    ConfigureAdjustment();
    SelectionChanged();
    return owner_ == nullptr || owner_->ChangeWhole();
}

void TextView::TakenBack()
{
    ConfigureAdjustment();
    SelectionChanged();
    if (owner_ != nullptr)
        owner_->ChangeTakenBack();
}

void TextView::EnsureRoomFor(std::string_view utf8, std::size_t at) const
{
    EnsureRoomForPaste(Text(), at, utf8);
}

void TextView::Removing(std::size_t start, std::size_t removed)
{
    TellOfRemoval(start, removed);
}

void TextView::Inserted(const TextChange& change)
{
    TellOfInsertion(change);
}

void TextView::EditAsTool(std::size_t start, std::size_t removed, std::u16string_view inserted)
{
    box_.EditAsTool(start, removed, inserted);
}

void TextView::CutAsTool(std::size_t start, std::size_t end)
{
    end = std::min(end, Text().size());
    start = std::min(start, end);
    CopyToClipboard(start, end);
    EditAsTool(start, end - start, {});
}

void TextView::PasteAsTool(std::size_t at)
{
    pastePoint_ = std::min(at, Text().size());
    RequestSelectionText(widget_, GDK_SELECTION_CLIPBOARD,
                         [](GtkWidget* widget, std::string_view utf8)
                         {
                             TextView& view = Of(widget);
                             if (!view.Editable())
                                 return;
                             Application->Dispatch(
                                 [&](TObject*)
                                 {
                                     const std::size_t point =
                                         std::min(view.pastePoint_, view.Text().size());
                                     view.EnsureRoomFor(utf8, point);
                                     view.EditAsTool(point, 0, Utf8ToUtf16(utf8));
                                 },
                                 view.owner_);
                         });
}

void TextView::RequestClipboardText()
{
    RequestSelectionText(widget_, GDK_SELECTION_CLIPBOARD, ClipboardTextReceived);
}

void TextView::ClipboardTextReceived(GtkWidget* widget, std::string_view utf8)
{
    TextView& view = Of(widget);
    if (view.Editable())
        view.PasteText(utf8, std::nullopt);
}

// A middle click pastes the primary selection where it falls, as GTK's own text view does:
// over the selection when it falls inside it, else at that point.
void TextView::PrimaryPasteAt(const GdkEventButton& event)
{
    pastePoint_ = PositionAt(event.x, event.y).index;
    RequestSelectionText(widget_, GDK_SELECTION_PRIMARY, PrimaryTextReceived);
}

void TextView::PrimaryTextReceived(GtkWidget* widget, std::string_view utf8)
{
    TextView& view = Of(widget);
    if (view.Editable())
        view.PasteText(utf8, std::min(view.pastePoint_, view.Text().size()));
}

// A paste too large for the memory left is refused and reported, and both boxes keep what
// they held.
void TextView::PasteText(std::string_view utf8, std::optional<std::size_t> at)
{
    Application->Dispatch(
        [&](TObject*)
        {
            EnsureRoomFor(utf8, at.value_or(selection_.Start()));
            box_.Paste(Utf8ToUtf16(utf8), at);
        },
        owner_);
}

// The selection is dragged as text, which moves out of an editable box where it is dropped
// with the move action.
void TextView::DragSelection(const GdkEventMotion& event)
{
    pressedInSelection_ = false;
    box_.SelectionDragStarted();
    movedWithin_ = false;
    draggedStart_ = selection_.Start();
    draggedEnd_ = selection_.End();
    GtkTargetList* targets = gtk_target_list_new(nullptr, 0);
    gtk_target_list_add_text_targets(targets, 0);
    gtk_drag_begin_with_coordinates(
        widget_, targets,
        Editable() ? static_cast<GdkDragAction>(GDK_ACTION_COPY | GDK_ACTION_MOVE)
                   : GDK_ACTION_COPY,
        1, reinterpret_cast<GdkEvent*>(const_cast<GdkEventMotion*>(&event)),
        static_cast<gint>(pressX_), static_cast<gint>(pressY_));
    gtk_target_list_unref(targets);
}

void TextView::DraggedTextAsked(GtkSelectionData* data) const
{
    const std::size_t end = std::min(draggedEnd_, Text().size());
    const std::size_t start = std::min(draggedStart_, end);
    const std::string utf8 = TextToUtf8(std::u16string_view(Text()).substr(start, end - start));
    gtk_selection_data_set_text(data, utf8.data(), static_cast<gint>(utf8.size()));
}

// The dragged text was taken with the move action: by another window, it goes from here; within
// the box, the drop has moved it already.
void TextView::DraggedTextMoved()
{
    if (std::exchange(movedWithin_, false))
        return;
    if (Editable() && draggedStart_ < draggedEnd_ && draggedEnd_ <= Text().size())
        box_.Replace(draggedStart_, draggedEnd_ - draggedStart_, {});
}

// Text from elsewhere is copied in unless the source says otherwise; the box's own selection
// is moved unless Ctrl held makes it a copy, as in GTK's view.
bool TextView::DragMoved(GdkDragContext* context, guint time) const
{
    if (!Editable() || gtk_drag_dest_find_target(widget_, context, nullptr) == GDK_NONE)
    {
        gdk_drag_status(context, static_cast<GdkDragAction>(0), time);
        return true;
    }
    GdkDragAction action = gdk_drag_context_get_suggested_action(context);
    if (gtk_drag_get_source_widget(context) == widget_ &&
        (gdk_drag_context_get_actions(context) & GDK_ACTION_MOVE) != 0)
        action = GDK_ACTION_MOVE;
    gdk_drag_status(context, action, time);
    return true;
}

// Text dropped from anywhere, this box included, goes in where it falls, as it was offered.
// Moved within the box, it goes from where it was to where it falls as one action.
void TextView::DataDropped(GdkDragContext* context, int x, int y, GtkSelectionData* data,
                           guint time)
{
    const gint length = gtk_selection_data_get_length(data);
    const GMemoryPtr<gchar> type(gdk_atom_name(gtk_selection_data_get_data_type(data)));
    if (!Editable() || length < 0 || !IsTextType(type.get()))
        return gtk_drag_finish(context, FALSE, FALSE, time);
    const std::string utf8 = SelectionTextAsUtf8(
        gtk_widget_get_display(widget_), type.get(), gtk_selection_data_get_format(data),
        {reinterpret_cast<const char*>(gtk_selection_data_get_data(data)),
         static_cast<std::size_t>(length)});
    std::size_t at = PositionAt(x, y).index;
    const bool fromHere = gtk_drag_get_source_widget(context) == widget_;
    const bool moved = gdk_drag_context_get_selected_action(context) == GDK_ACTION_MOVE;
    if (fromHere && at >= draggedStart_ && at <= draggedEnd_)
        return gtk_drag_finish(context, FALSE, FALSE, time);
    bool taken = false;
    Application->Dispatch(
        [&](TObject*)
        {
            EnsureRoomFor(utf8, at);
            const std::u16string text = Utf8ToUtf16(utf8);
            if (!(fromHere && moved))
            {
                taken = box_.ReplaceWhole(at, 0, text);
                return;
            }
            // Moved within the box, the text's length stays what it was.
            const OneAction action(box_.History());
            box_.Replace(draggedStart_, draggedEnd_ - draggedStart_, {});
            if (at > draggedStart_)
                at -= draggedEnd_ - draggedStart_;
            movedWithin_ = true;
            selection_.Select(at, at);
            box_.ReplaceSelection(text);
            taken = true;
        },
        owner_);
    gtk_drag_finish(context, taken, taken && moved && !fromHere, time);
}
