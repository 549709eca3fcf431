/*
 * Turns GTK's key, pointer and menu events into operations on box_, and serves the clipboard and
 * the primary selection. A key goes first to the input method of an editable box and then, as a
 * BoxKey with modifiers, to box_. A press, the moves after it and the release share
 * pressedInSelection_ and the press point, which decide between selecting and dragging text. The
 * menu is built from the commands box_ offers, after the clipboard has been asked what it holds,
 * and the chosen command goes back to box_.
 */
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

// Keypad keys count as their counterparts on the main keyboard. A key without a counterpart in
// BoxKey gives nothing, and KeyPressed then reports it as unhandled.
std::optional<BoxKey> BoxKeyOf(guint keyval)
{
    switch (keyval)
    {
    case GDK_KEY_Left:
    case GDK_KEY_KP_Left:
        return BoxKey::Left;
    case GDK_KEY_Right:
    case GDK_KEY_KP_Right:
        return BoxKey::Right;
    case GDK_KEY_Up:
    case GDK_KEY_KP_Up:
        return BoxKey::Up;
    case GDK_KEY_Down:
    case GDK_KEY_KP_Down:
        return BoxKey::Down;
    case GDK_KEY_Page_Up:
    case GDK_KEY_KP_Page_Up:
        return BoxKey::PageUp;
    case GDK_KEY_Page_Down:
    case GDK_KEY_KP_Page_Down:
        return BoxKey::PageDown;
    case GDK_KEY_Home:
    case GDK_KEY_KP_Home:
        return BoxKey::Home;
    case GDK_KEY_End:
    case GDK_KEY_KP_End:
        return BoxKey::End;
    case GDK_KEY_BackSpace:
        return BoxKey::Backspace;
    case GDK_KEY_Delete:
    case GDK_KEY_KP_Delete:
        return BoxKey::Delete;
    case GDK_KEY_Insert:
    case GDK_KEY_KP_Insert:
        return BoxKey::Insert;
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter:
        return BoxKey::Enter;
    case GDK_KEY_Tab:
        return BoxKey::Tab;
    default:
        break;
    }
    // Lowered first so that Shift or Caps Lock does not hide a letter: both z and Z give
    // BoxKey::Z, and a held Shift is still told through ModifiersOf.
    switch (gdk_keyval_to_lower(keyval))
    {
    case GDK_KEY_a:
        return BoxKey::A;
    case GDK_KEY_c:
        return BoxKey::C;
    case GDK_KEY_v:
        return BoxKey::V;
    case GDK_KEY_x:
        return BoxKey::X;
    case GDK_KEY_y:
        return BoxKey::Y;
    case GDK_KEY_z:
        return BoxKey::Z;
    default:
        return std::nullopt;
    }
}

unsigned ModifiersOf(guint state)
{
    // The result is a set of bits, so Ctrl and Shift together give both flags. Super counts as
    // Alt.
    return ((state & GDK_SHIFT_MASK) != 0 ? ShiftHeld : NoModifiers) |
           ((state & GDK_CONTROL_MASK) != 0 ? ControlHeld : NoModifiers) |
           ((state & (GDK_MOD1_MASK | GDK_SUPER_MASK)) != 0 ? AltHeld : NoModifiers);
}

// The menu's words are GTK's own, translated as in every other text box.
const char* GtkText(const char* text)
{
    // The domain is that of GTK 3's own catalogue; gettext returns the English words when it has
    // no translation.
    return g_dgettext("gtk30", text);
}

} // namespace

bool TextView::KeyPressed(const GdkEventKey& event)
{
    // The input method comes first because the key may belong to a composition; what it takes must
    // not also act as a command on the box.
    if (Editable() &&
        gtk_im_context_filter_keypress(inputMethod_.get(), const_cast<GdkEventKey*>(&event)))
        return true;
    const std::optional<BoxKey> key = BoxKeyOf(event.keyval);
    // Read again at every key, so a change in the owner takes effect at the next one. After Detach
    // there is no owner and the answer is false.
    box_.SetWantReturns(owner_ != nullptr && owner_->WantReturns());
    return key && box_.KeyPressed(*key, ModifiersOf(event.state));
}

bool TextView::KeyReleased(const GdkEventKey& event)
{
    // The input method is offered releases as well as presses, since some tell their state from
    // both; box_ itself is not told of them.
    return Editable() &&
           gtk_im_context_filter_keypress(inputMethod_.get(), const_cast<GdkEventKey*>(&event));
}

void TextView::ButtonPressed(const GdkEventButton& event)
{
    gtk_widget_grab_focus(widget_);
    // Ends a composition in progress before the click can move the caret away from where it was
    // being typed.
    if (inputMethod_)
        gtk_im_context_reset(inputMethod_.get());
    // GDK reports a double click as ordinary presses and an extra event of its own type. Checking
    // the type keeps that extra event from opening the menu again.
    if (event.button == GDK_BUTTON_SECONDARY && event.type == GDK_BUTTON_PRESS)
        return PopUpMenu(reinterpret_cast<const GdkEvent*>(&event));
    // The user's desktop setting decides whether a middle click pastes; without it the click falls
    // through to the next test and does nothing.
    gboolean primaryPaste = FALSE;
    g_object_get(gtk_widget_get_settings(widget_), "gtk-enable-primary-paste", &primaryPaste,
                 nullptr);
    if (event.button == GDK_BUTTON_MIDDLE && event.type == GDK_BUTTON_PRESS && Editable() &&
        primaryPaste)
        return PrimaryPasteAt(event);
    if (event.button != GDK_BUTTON_PRIMARY)
        return;
    // GDK sends the plain press before the double or triple one, so for a double click box_ sees
    // 1, 1 and then 2.
    const int clicks = event.type == GDK_3BUTTON_PRESS   ? 3
                       : event.type == GDK_2BUTTON_PRESS ? 2
                                                         : 1;
    // A press on selected text may be the start of a drag, so it is remembered here and
    // PointerMoved decides what it becomes.
    pressedInSelection_ =
        box_.PointerPressed(PlaceAt(event.x, event.y), clicks, ModifiersOf(event.state)) ==
        PointerPress::InSelection;
    // Kept for the distance test in PointerMoved, and as the point DragSelection tells GTK the
    // drag began at.
    pressX_ = event.x;
    pressY_ = event.y;
}

void TextView::PointerMoved(const GdkEventMotion& event)
{
    if ((event.state & GDK_BUTTON1_MASK) == 0)
        return;
    if (pressedInSelection_)
    {
        // Small movements of the hand do not start a drag. Until the threshold is passed the move
        // is swallowed, so the selection is not changed either. DragSelection clears
        // pressedInSelection_, so one press starts one drag at most.
        if (gtk_drag_check_threshold(widget_, static_cast<gint>(pressX_),
                                     static_cast<gint>(pressY_), static_cast<gint>(event.x),
                                     static_cast<gint>(event.y)))
            DragSelection(event);
        return;
    }
    box_.PointerMoved(PlaceAt(event.x, event.y));
}

void TextView::ButtonReleased()
{
    pressedInSelection_ = false;
    // Taken before box_ hears of the release, which may change the selection; only one that was
    // there before and still is afterwards is claimed.
    const bool selecting = !selection_.Empty();
    box_.PointerReleased();
    // What a drag selected is offered once the drag ends.
    if (selecting && !selection_.Empty())
        ClaimPrimarySelection();
}

void TextView::PutOnClipboard(std::u16string_view text) const
{
    const std::string utf8 = TextToUtf8(text);
    // GTK copies the text, so the local string may go when this returns.
    gtk_clipboard_set_text(gtk_widget_get_clipboard(widget_, GDK_SELECTION_CLIPBOARD), utf8.data(),
                           static_cast<gint>(utf8.size()));
}

void TextView::CopyToClipboard(std::size_t start, std::size_t end) const
{
    // Clamped as in TextBetween, so offsets past the end or in reverse order are harmless to
    // substr.
    end = std::min(end, Text().size());
    start = std::min(start, end);
    // An empty range leaves what the clipboard already held.
    if (start == end)
        return;
    PutOnClipboard(std::u16string_view(Text()).substr(start, end - start));
}

// Another program asks: without the memory for the text it gets none.
void TextView::ProvidePrimary(GtkClipboard*, GtkSelectionData* data, guint, gpointer widget)
{
    // GTK calls this from C code, which an exception must not pass through.
    try
    {
        // Read when the request comes and not when the selection was claimed, so the requester
        // gets what is selected now.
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
    // Only a selection already owned lets the claim wait; a drag that begins while another program
    // owns it still takes it over.
    if (box_.Dragging() && gtk_clipboard_get_owner(primary) == G_OBJECT(widget_))
        return;
    GtkTargetList* list = gtk_target_list_new(nullptr, 0);
    gtk_target_list_add_text_targets(list, 0);
    gint count = 0;
    GtkTargetEntry* targets = gtk_target_table_new_from_list(list, &count);
    // GTK copies the targets, so table and list are freed right after. No clear function is
    // needed, as nothing was set aside for the claim.
    gtk_clipboard_set_with_owner(primary, targets, static_cast<guint>(count), ProvidePrimary,
                                 nullptr, G_OBJECT(widget_));
    gtk_target_table_free(targets, count);
    gtk_target_list_unref(list);
}

// An editable box asks the clipboard's owner first, as GTK's own view does, and opens its menu
// with the answer: Paste is offered as it stands, however long a busy owner takes.
void TextView::PopUpMenu(const GdkEvent* trigger)
{
    // A read-only box can never paste, so there is nothing to ask the clipboard and the menu opens
    // at once.
    if (!Editable())
        return ShowMenu(trigger, false);
    // What the answer needs once this function has returned. The event is copied because GTK's own
    // lasts only as long as its handler.
    struct Request
    {
        // The reference keeps the object valid while the answer is awaited, even if the widget is
        // destroyed meanwhile.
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
            // Takes back the ownership released to GTK below, so the request is freed on the early
            // return as well.
            const std::unique_ptr<Request> answered(static_cast<Request*>(data));
            GtkWidget* widget = answered->widget.get();
            // The widget may have lost its window while the clipboard's owner was answering, and
            // the menu would have nowhere to open.
            if (!gtk_widget_get_realized(widget))
                return;
            // GTK passes null when the clipboard is empty or its owner gave no targets.
            const bool canPaste = atoms != nullptr && gtk_targets_include_text(atoms, count);
            Reporting([&] { Of(widget).ShowMenu(answered->trigger.get(), canPaste); });
        },
        request.release());
}

void TextView::ShowMenu(const GdkEvent* trigger, bool canPaste)
{
    // Destroying the old menu detaches it, which runs the callback below and clears menu_ before
    // the new one is stored.
    if (menu_ != nullptr)
        gtk_widget_destroy(menu_);
    menu_ = gtk_menu_new();
    gtk_menu_attach_to_widget(GTK_MENU(menu_), widget_,
                              [](GtkWidget* attached, GtkMenu*) { Of(attached).menu_ = nullptr; });

    // Built afresh each time, so the enabled commands match the box as it is now.
    for (const MenuItem& item : box_.Menu(canPaste))
        AppendToMenu(menu_, item);
    gtk_widget_show_all(menu_);

    if (trigger != nullptr && trigger->type == GDK_BUTTON_PRESS)
    {
        gtk_menu_popup_at_pointer(GTK_MENU(menu_), trigger);
        return;
    }
    // From the keyboard the menu opens at the caret.
    const TextPosition caret = selection_.Caret();
    GdkRectangle at;
    // The layout measures in Pango units, and dividing by PANGO_SCALE gives pixels.
    at.x = TextMargin + layout_.XOf(caret) / PANGO_SCALE;
    // The row's place in the whole text less what is scrolled away: row 10 at 18 pixels a row,
    // scrolled by 100, stands at 80.
    at.y = static_cast<int>(static_cast<double>(layout_.RowOf(caret)) * rowHeight_ -
                            gtk_adjustment_get_value(adjustment_.get()));
    // A caret scrolled out of sight still gets its menu at the view's edge: in a view 90 high with
    // rows of 18, 80 becomes 72. The inner maximum keeps the bounds in the order std::clamp
    // requires when the view is lower than a row.
    at.y = std::clamp(at.y, 0, std::max(0, height_ - rowHeight_));
    at.width = 1;
    at.height = rowHeight_;
    // The menu's top left corner meets the bottom left of the caret's rectangle, so the caret's
    // row stays visible.
    gtk_menu_popup_at_rect(GTK_MENU(menu_), gtk_widget_get_window(widget_), &at,
                           GDK_GRAVITY_SOUTH_WEST, GDK_GRAVITY_NORTH_WEST, trigger);
}

// GTK's words for each command; GTK translates Undo and Redo only as its stock labels.
const char* TextView::Label(BoxCommand command)
{
    switch (command)
    {
    case BoxCommand::Undo:
        return g_dpgettext2("gtk30", "Stock label", "_Undo");
    case BoxCommand::Redo:
        return g_dpgettext2("gtk30", "Stock label", "_Redo");
    case BoxCommand::Cut:
        return GtkText("Cu_t");
    case BoxCommand::Copy:
        return GtkText("_Copy");
    case BoxCommand::Paste:
        return GtkText("_Paste");
    case BoxCommand::DeleteSelection:
        return GtkText("_Delete");
    case BoxCommand::SelectAll:
        return GtkText("Select _All");
    default:
        // AppendToMenu takes a command without words as a separator.
        return nullptr;
    }
}

void TextView::AppendToMenu(GtkWidget* menu, const MenuItem& item)
{
    const char* label = Label(item.command);
    if (label == nullptr)
    {
        gtk_menu_shell_append(GTK_MENU_SHELL(menu), gtk_separator_menu_item_new());
        return;
    }
    // The underscore in a label marks the letter that chooses the item from the keyboard.
    GtkWidget* entry = gtk_menu_item_new_with_mnemonic(label);
    gtk_widget_set_sensitive(entry, item.enabled);
    // The number is stored in the pointer itself, so nothing has to be freed with the item. The
    // handler below reads it under the same key, since a lambda turned into a C callback cannot
    // capture it.
    g_object_set_data(G_OBJECT(entry), "command",
                      GUINT_TO_POINTER(static_cast<guint>(item.command)));
    g_signal_connect(entry, "activate",
                     G_CALLBACK(+[](GtkMenuItem* chosen, TextView* view)
                                {
                                    const auto command = static_cast<BoxCommand>(GPOINTER_TO_UINT(
                                        g_object_get_data(G_OBJECT(chosen), "command")));
                                    Reporting([&] { view->box_.Run(command); });
                                }),
                     this);
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), entry);
}
