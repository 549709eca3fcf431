#include "Guarded.h"
#include "TextView.h"
#include "conversion/HexEscape.h"
#include "forms/StdCtrls.h"

#include <algorithm>
#include <new>
#include <optional>
#include <utility>

namespace
{

constexpr guint Shortcut = GDK_CONTROL_MASK | GDK_SHIFT_MASK | GDK_MOD1_MASK | GDK_SUPER_MASK;

bool Is(const GdkEventKey& event, guint keyval, guint modifiers)
{
    return event.keyval == keyval && (event.state & Shortcut) == modifiers;
}

std::optional<CaretKey> CaretKeyOf(guint keyval)
{
    switch (keyval)
    {
    case GDK_KEY_Left:
    case GDK_KEY_KP_Left:
        return CaretKey::Left;
    case GDK_KEY_Right:
    case GDK_KEY_KP_Right:
        return CaretKey::Right;
    case GDK_KEY_Up:
    case GDK_KEY_KP_Up:
        return CaretKey::Up;
    case GDK_KEY_Down:
    case GDK_KEY_KP_Down:
        return CaretKey::Down;
    case GDK_KEY_Page_Up:
    case GDK_KEY_KP_Page_Up:
        return CaretKey::PageUp;
    case GDK_KEY_Page_Down:
    case GDK_KEY_KP_Page_Down:
        return CaretKey::PageDown;
    case GDK_KEY_Home:
    case GDK_KEY_KP_Home:
        return CaretKey::Home;
    case GDK_KEY_End:
    case GDK_KEY_KP_End:
        return CaretKey::End;
    default:
        return std::nullopt;
    }
}

bool IsEnter(guint keyval)
{
    return keyval == GDK_KEY_Return || keyval == GDK_KEY_KP_Enter || keyval == GDK_KEY_ISO_Enter;
}

bool IsDelete(guint keyval)
{
    return keyval == GDK_KEY_Delete || keyval == GDK_KEY_KP_Delete;
}

bool IsInsert(guint keyval)
{
    return keyval == GDK_KEY_Insert || keyval == GDK_KEY_KP_Insert;
}

// The menu's words are GTK's own, translated as in every other text box.
const char* GtkText(const char* text)
{
    return g_dgettext("gtk30", text);
}

} // namespace

bool TextView::KeyPressed(const GdkEventKey& event)
{
    if (Editable())
    {
        if (gtk_im_context_filter_keypress(inputMethod_.get(), const_cast<GdkEventKey*>(&event)))
            return true;
        if (EditingKeyPressed(event))
            return true;
        if (wantTabs_ && Is(event, GDK_KEY_Tab, 0))
        {
            ReplaceSelection(u"\t");
            return true;
        }
    }
    if (Is(event, GDK_KEY_a, GDK_CONTROL_MASK))
    {
        SelectEverything();
        return true;
    }
    // Cutting from a box that cannot be edited copies, as in GTK's own text view.
    if (Is(event, GDK_KEY_c, GDK_CONTROL_MASK) || Is(event, GDK_KEY_Insert, GDK_CONTROL_MASK) ||
        Is(event, GDK_KEY_x, GDK_CONTROL_MASK) || Is(event, GDK_KEY_Delete, GDK_SHIFT_MASK))
    {
        Copy();
        return true;
    }
    if ((event.state & (GDK_MOD1_MASK | GDK_SUPER_MASK)) != 0)
        return false;
    const std::optional<CaretKey> key = CaretKeyOf(event.keyval);
    if (!key)
        return false;
    const bool shift = (event.state & GDK_SHIFT_MASK) != 0;
    // As in GTK's own text view, a page key that cannot scroll any further goes to the end.
    const double value = gtk_adjustment_get_value(adjustment_.get());
    if (*key == CaretKey::PageUp && value <= gtk_adjustment_get_lower(adjustment_.get()))
        selection_.TextStart(shift);
    else if (*key == CaretKey::PageDown &&
             value + gtk_adjustment_get_page_size(adjustment_.get()) >=
                 gtk_adjustment_get_upper(adjustment_.get()))
        selection_.TextEnd(layout_, shift);
    else if ((*key == CaretKey::Left || *key == CaretKey::Right) &&
             (event.state & GDK_CONTROL_MASK) == 0 && (shift || selection_.Empty()))
        StepVisually(*key == CaretKey::Right, shift);
    else
    {
        // Words are passed the way they are drawn: in a row of right-to-left text,
        // Ctrl+Right goes back in the text.
        CaretKey pressed = *key;
        if ((event.state & GDK_CONTROL_MASK) != 0 &&
            (pressed == CaretKey::Left || pressed == CaretKey::Right) &&
            RunsRightToLeft(layout_.RowOf(selection_.Caret())))
            pressed = pressed == CaretKey::Left ? CaretKey::Right : CaretKey::Left;
        selection_.Press(layout_, pressed, shift, (event.state & GDK_CONTROL_MASK) != 0,
                         std::max(1, height_ / rowHeight_ - 1));
    }
    SelectionChanged();
    return true;
}

// The keys of GTK's text view: Backspace and Delete, with Ctrl by word; Shift+Delete cuts and
// Shift+Insert pastes; Ctrl+Z undoes, Ctrl+Shift+Z and Ctrl+Y redo. Every Enter makes the
// box's line break, CR LF.
bool TextView::EditingKeyPressed(const GdkEventKey& event)
{
    const guint state = event.state & Shortcut;
    const guint key = gdk_keyval_to_lower(event.keyval);
    const bool control = state == GDK_CONTROL_MASK;
    if (IsEnter(event.keyval))
    {
        if (!owner_->WantReturns())
            return false;
        ReplaceSelection(u"\r\n");
        return true;
    }
    if (event.keyval == GDK_KEY_BackSpace && (state & ~(GDK_SHIFT_MASK | GDK_CONTROL_MASK)) == 0)
        DeleteBackward((state & GDK_CONTROL_MASK) != 0);
    else if (IsDelete(event.keyval) && state == 0)
        DeleteForward(false);
    else if (IsDelete(event.keyval) && control)
        DeleteForward(true);
    else if ((IsDelete(event.keyval) && state == GDK_SHIFT_MASK) || (key == GDK_KEY_x && control))
        Cut();
    else if ((IsInsert(event.keyval) && state == GDK_SHIFT_MASK) || (key == GDK_KEY_v && control))
        Paste();
    else if (key == GDK_KEY_z && control)
        Restore(history_.Undo());
    else if ((key == GDK_KEY_z && state == (GDK_CONTROL_MASK | GDK_SHIFT_MASK)) ||
             (key == GDK_KEY_y && control))
        Restore(history_.Redo());
    else
        return false;
    return true;
}

bool TextView::KeyReleased(const GdkEventKey& event)
{
    return Editable() &&
           gtk_im_context_filter_keypress(inputMethod_.get(), const_cast<GdkEventKey*>(&event));
}

void TextView::ButtonPressed(const GdkEventButton& event)
{
    gtk_widget_grab_focus(widget_);
    if (inputMethod_)
        gtk_im_context_reset(inputMethod_.get());
    if (event.button == GDK_BUTTON_SECONDARY && event.type == GDK_BUTTON_PRESS)
        return PopUpMenu(reinterpret_cast<const GdkEvent*>(&event));
    gboolean primaryPaste = FALSE;
    g_object_get(gtk_widget_get_settings(widget_), "gtk-enable-primary-paste", &primaryPaste,
                 nullptr);
    if (event.button == GDK_BUTTON_MIDDLE && event.type == GDK_BUTTON_PRESS && Editable() &&
        primaryPaste)
        return PrimaryPasteAt(event);
    if (event.button != GDK_BUTTON_PRIMARY)
        return;
    const TextPosition position = PositionAt(event.x, event.y);
    // A press inside the selection may start dragging it; a release without a drag puts the
    // caret there, as in GTK's view.
    if (event.type == GDK_BUTTON_PRESS && (event.state & GDK_SHIFT_MASK) == 0 &&
        !selection_.Empty() && position.index >= selection_.Start() &&
        position.index < selection_.End())
    {
        pressedInSelection_ = true;
        pressX_ = event.x;
        pressY_ = event.y;
        pressedAt_ = position;
        return;
    }
    if (event.type == GDK_2BUTTON_PRESS)
        selection_.SelectWord(layout_, position.index);
    else if (event.type == GDK_3BUTTON_PRESS)
    {
        // A third click takes the row, and the line break that ends it, as GTK's view does.
        const std::size_t row = layout_.RowOf(position);
        selection_.Select(layout_.Row(row).start, row + 1 < layout_.RowCount()
                                                      ? layout_.Row(row + 1).start
                                                      : layout_.Text().size());
    }
    else if (event.type == GDK_BUTTON_PRESS)
    {
        selection_.MoveTo(position, (event.state & GDK_SHIFT_MASK) != 0);
        dragging_ = true;
    }
    SelectionChanged();
}

void TextView::PointerMoved(const GdkEventMotion& event)
{
    if (pressedInSelection_ && (event.state & GDK_BUTTON1_MASK) != 0 &&
        gtk_drag_check_threshold(widget_, static_cast<gint>(pressX_), static_cast<gint>(pressY_),
                                 static_cast<gint>(event.x), static_cast<gint>(event.y)))
        return DragSelection(event);
    if (!dragging_ || (event.state & GDK_BUTTON1_MASK) == 0)
        return;
    const TextPosition position = PositionAt(event.x, event.y);
    if (position == selection_.Caret())
        return;
    selection_.MoveTo(position, true);
    SelectionChanged();
}

void TextView::ButtonReleased()
{
    // What a drag selected is offered once the drag ends.
    if (std::exchange(dragging_, false) && !selection_.Empty())
        ClaimPrimarySelection();
    if (!std::exchange(pressedInSelection_, false))
        return;
    selection_.MoveTo(pressedAt_, false);
    SelectionChanged();
}

void TextView::Copy() const
{
    CopyToClipboard(selection_.Start(), selection_.End());
}

void TextView::CopyToClipboard(std::size_t start, std::size_t end) const
{
    end = std::min(end, Text().size());
    start = std::min(start, end);
    if (start == end)
        return;
    const std::string utf8 = TextToUtf8(std::u16string_view(Text()).substr(start, end - start));
    gtk_clipboard_set_text(gtk_widget_get_clipboard(widget_, GDK_SELECTION_CLIPBOARD), utf8.data(),
                           static_cast<gint>(utf8.size()));
}

// Another program asks: without the memory for the text it gets none.
void TextView::ProvidePrimary(GtkClipboard*, GtkSelectionData* data, guint, gpointer widget)
{
    try
    {
        const std::string utf8 = Of(GTK_WIDGET(widget)).SelectedUtf8();
        gtk_selection_data_set_text(data, utf8.data(), static_cast<gint>(utf8.size()));
    }
    catch (const std::bad_alloc&)
    {
    }
}

// The text is handed over only when another program asks for it. On Wayland GTK asks the owner
// once for each claim and keeps that answer, so every new selection is claimed anew, as in
// GTK's own view; while the pointer drags, the claim waits for the button to be let go.
void TextView::ClaimPrimarySelection()
{
    GtkClipboard* primary = gtk_widget_get_clipboard(widget_, GDK_SELECTION_PRIMARY);
    if (dragging_ && gtk_clipboard_get_owner(primary) == G_OBJECT(widget_))
        return;
    GtkTargetList* list = gtk_target_list_new(nullptr, 0);
    gtk_target_list_add_text_targets(list, 0);
    gint count = 0;
    GtkTargetEntry* targets = gtk_target_table_new_from_list(list, &count);
    gtk_clipboard_set_with_owner(primary, targets, static_cast<guint>(count), ProvidePrimary,
                                 nullptr, G_OBJECT(widget_));
    gtk_target_table_free(targets, count);
    gtk_target_list_unref(list);
}

// An editable box asks the clipboard's owner first, as GTK's own view does, and opens its menu
// with the answer: Paste is offered as it stands, however long a busy owner takes.
void TextView::PopUpMenu(const GdkEvent* trigger)
{
    if (!Editable())
        return ShowMenu(trigger, false);
    struct Request
    {
        GObjectPtr<GtkWidget> widget;
        std::unique_ptr<GdkEvent, decltype(&gdk_event_free)> trigger;
    };
    auto request = std::make_unique<Request>(
        Request{GObjectPtr<GtkWidget>(GTK_WIDGET(g_object_ref(widget_))),
                {trigger != nullptr ? gdk_event_copy(trigger) : nullptr, gdk_event_free}});
    gtk_clipboard_request_targets(
        gtk_widget_get_clipboard(widget_, GDK_SELECTION_CLIPBOARD),
        [](GtkClipboard*, GdkAtom* atoms, gint count, gpointer data)
        {
            const std::unique_ptr<Request> answered(static_cast<Request*>(data));
            GtkWidget* widget = answered->widget.get();
            if (!gtk_widget_get_realized(widget))
                return;
            const bool canPaste = atoms != nullptr && gtk_targets_include_text(atoms, count);
            Reporting([&] { Of(widget).ShowMenu(answered->trigger.get(), canPaste); });
        },
        request.release());
}

void TextView::ShowMenu(const GdkEvent* trigger, bool canPaste)
{
    if (menu_ != nullptr)
        gtk_widget_destroy(menu_);
    menu_ = gtk_menu_new();
    gtk_menu_attach_to_widget(GTK_MENU(menu_), widget_,
                              [](GtkWidget* attached, GtkMenu*) { Of(attached).menu_ = nullptr; });

    if (Editable())
        AddEditingItems(menu_, canPaste);
    else
        AddReadingItems(menu_);
    gtk_widget_show_all(menu_);

    if (trigger != nullptr && trigger->type == GDK_BUTTON_PRESS)
    {
        gtk_menu_popup_at_pointer(GTK_MENU(menu_), trigger);
        return;
    }
    // From the keyboard the menu opens at the caret.
    const TextPosition caret = selection_.Caret();
    GdkRectangle at;
    at.x = TextMargin + layout_.XOf(caret) / PANGO_SCALE;
    at.y = static_cast<int>(static_cast<double>(layout_.RowOf(caret)) * rowHeight_ -
                            gtk_adjustment_get_value(adjustment_.get()));
    at.y = std::clamp(at.y, 0, std::max(0, height_ - rowHeight_));
    at.width = 1;
    at.height = rowHeight_;
    gtk_menu_popup_at_rect(GTK_MENU(menu_), gtk_widget_get_window(widget_), &at,
                           GDK_GRAVITY_SOUTH_WEST, GDK_GRAVITY_NORTH_WEST, trigger);
}

// A read-only box offers what can be done with its text: copy it, select it.
void TextView::AddReadingItems(GtkWidget* menu)
{
    AppendToMenu(menu, GtkText("_Copy"), !selection_.Empty(), [](TextView& view) { view.Copy(); });
    AppendToMenu(menu, nullptr, false, nullptr);
    AppendToMenu(menu, GtkText("Select _All"), !layout_.Text().empty(),
                 [](TextView& view) { view.SelectEverything(); });
}

GtkWidget* TextView::AppendToMenu(GtkWidget* menu, const char* label, bool enabled,
                                  void (*activate)(TextView&))
{
    if (label == nullptr)
    {
        gtk_menu_shell_append(GTK_MENU_SHELL(menu), gtk_separator_menu_item_new());
        return nullptr;
    }
    GtkWidget* item = gtk_menu_item_new_with_mnemonic(label);
    gtk_widget_set_sensitive(item, enabled);
    g_object_set_data(G_OBJECT(item), "activate", reinterpret_cast<gpointer>(activate));
    g_signal_connect(item, "activate",
                     G_CALLBACK(+[](GtkMenuItem* chosen, TextView* view)
                                {
                                    auto command = reinterpret_cast<void (*)(TextView&)>(
                                        g_object_get_data(G_OBJECT(chosen), "activate"));
                                    Reporting([&] { command(*view); });
                                }),
                     this);
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
    return item;
}

void TextView::SelectEverything()
{
    selection_.SelectAll(layout_);
    SelectionChanged();
}
