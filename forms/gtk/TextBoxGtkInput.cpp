// GTK's keys, buttons and pointer as the box's calls, and the box's menu in GTK's words.

#include "TextBoxGtk.h"
#include "conversion/HexEscape.h"
#include "forms/Guarded.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

namespace
{

// A row of the table that BoxKeyOf searches. Several keyvals may share one BoxKey, as Left and the
// keypad's Left do; a keyval with no row is no key of the box.
struct KeyName
{
    guint keyval;
    BoxKey key;
};

// The keypad's keys are the same keys; letters are found in lower case.
constexpr std::array Keys{
    KeyName{GDK_KEY_Left, BoxKey::Left},
    KeyName{GDK_KEY_KP_Left, BoxKey::Left},
    KeyName{GDK_KEY_Right, BoxKey::Right},
    KeyName{GDK_KEY_KP_Right, BoxKey::Right},
    KeyName{GDK_KEY_Up, BoxKey::Up},
    KeyName{GDK_KEY_KP_Up, BoxKey::Up},
    KeyName{GDK_KEY_Down, BoxKey::Down},
    KeyName{GDK_KEY_KP_Down, BoxKey::Down},
    KeyName{GDK_KEY_Page_Up, BoxKey::PageUp},
    KeyName{GDK_KEY_KP_Page_Up, BoxKey::PageUp},
    KeyName{GDK_KEY_Page_Down, BoxKey::PageDown},
    KeyName{GDK_KEY_KP_Page_Down, BoxKey::PageDown},
    KeyName{GDK_KEY_Home, BoxKey::Home},
    KeyName{GDK_KEY_KP_Home, BoxKey::Home},
    KeyName{GDK_KEY_End, BoxKey::End},
    KeyName{GDK_KEY_KP_End, BoxKey::End},
    KeyName{GDK_KEY_BackSpace, BoxKey::Backspace},
    KeyName{GDK_KEY_Delete, BoxKey::Delete},
    KeyName{GDK_KEY_KP_Delete, BoxKey::Delete},
    KeyName{GDK_KEY_Insert, BoxKey::Insert},
    KeyName{GDK_KEY_KP_Insert, BoxKey::Insert},
    KeyName{GDK_KEY_Return, BoxKey::Enter},
    KeyName{GDK_KEY_KP_Enter, BoxKey::Enter},
    KeyName{GDK_KEY_ISO_Enter, BoxKey::Enter},
    KeyName{GDK_KEY_Tab, BoxKey::Tab},
    KeyName{GDK_KEY_a, BoxKey::A},
    KeyName{GDK_KEY_c, BoxKey::C},
    KeyName{GDK_KEY_v, BoxKey::V},
    KeyName{GDK_KEY_x, BoxKey::X},
    KeyName{GDK_KEY_y, BoxKey::Y},
    KeyName{GDK_KEY_z, BoxKey::Z},
    KeyName{GDK_KEY_F7, BoxKey::F7},
    KeyName{GDK_KEY_period, BoxKey::Period},
    KeyName{GDK_KEY_semicolon, BoxKey::Semicolon},
    KeyName{GDK_KEY_slash, BoxKey::Slash},
    KeyName{GDK_KEY_KP_Divide, BoxKey::Slash},
    KeyName{GDK_KEY_backslash, BoxKey::Backslash},
};

// Gives nothing for a keyval outside the table, and KeyPressed then reports the key as not
// handled.
std::optional<BoxKey> BoxKeyOf(guint keyval)
{
    // The keyval is looked up as it came, then in lower case. With Shift or Caps Lock the A key
    // sends GDK_KEY_A, which has no row; lowered to GDK_KEY_a it finds BoxKey::A.
    for (const guint named : {keyval, gdk_keyval_to_lower(keyval)})
        for (const KeyName& key : Keys)
            if (key.keyval == named)
                return key.key;
    return std::nullopt;
}

// Folds GDK's state bits into the box's own: Control and Shift together give ShiftHeld |
// ControlHeld, and Alt or Super, or both, give AltHeld. Other bits, such as Caps Lock and held
// buttons, are dropped, so they can't spoil a shortcut.
unsigned ModifiersOf(guint state)
{
    return ((state & GDK_SHIFT_MASK) != 0 ? ShiftHeld : NoModifiers) |
           ((state & GDK_CONTROL_MASK) != 0 ? ControlHeld : NoModifiers) |
           ((state & (GDK_MOD1_MASK | GDK_SUPER_MASK)) != 0 ? AltHeld : NoModifiers);
}

struct CommandLabel
{
    BoxCommand command;
    // Null where GTK's catalogue keeps the label without a message context; LabelOf picks the
    // lookup by it.
    const char* context;
    const char* label;
};

// GTK's words for each command, translated as in every other text box; GTK translates Undo and
// Redo only as its stock labels.
constexpr std::array Labels{
    CommandLabel{BoxCommand::Undo, "Stock label", "_Undo"},
    CommandLabel{BoxCommand::Redo, "Stock label", "_Redo"},
    CommandLabel{BoxCommand::Cut, nullptr, "Cu_t"},
    CommandLabel{BoxCommand::Copy, nullptr, "_Copy"},
    CommandLabel{BoxCommand::Paste, nullptr, "_Paste"},
    CommandLabel{BoxCommand::DeleteSelection, nullptr, "_Delete"},
    CommandLabel{BoxCommand::SelectAll, nullptr, "Select _All"},
    CommandLabel{BoxCommand::InsertEmoji, nullptr, "Insert _Emoji"},
};

// Null means the command has no row in Labels, and AppendToMenu draws that as a separator. A new
// command therefore needs a row here, or it shows as a line in the menu.
const char* LabelOf(BoxCommand command)
{
    for (const CommandLabel& entry : Labels)
        if (entry.command == command)
            return entry.context != nullptr ? g_dpgettext2("gtk30", entry.context, entry.label)
                                            : g_dgettext("gtk30", entry.label);
    return nullptr;
}

} // namespace

// Every key shows the caret at once, as in GTK's own view.
bool TextBoxGtk::KeyPressed(const GdkEventKey& event)
{
    RestartBlinking(CaretBlink::Cause::Key);
    // A key the input method takes ends here, and its text comes back through Committed. Only what
    // it leaves is looked up as a key of the box; a box that can't be edited skips this step.
    if (box_.Editable() &&
        gtk_im_context_filter_keypress(inputMethod_.get(), const_cast<GdkEventKey*>(&event)))
        return true;
    const std::optional<BoxKey> key = BoxKeyOf(event.keyval);
    return key && box_.KeyPressed(*key, ModifiersOf(event.state));
}

// Sets the blank cursor once and notes it in pointerHidden_, so further typing costs nothing until
// ShowPointer undoes it on the next press or movement. Before the widget is realized there is no
// window to set a cursor on.
void TextBoxGtk::HidePointerWhileTyping()
{
    if (pointerHidden_ || !gtk_widget_get_realized(widget_))
        return;
    const GObjectPtr<GdkCursor> blank(
        gdk_cursor_new_for_display(gtk_widget_get_display(widget_), GDK_BLANK_CURSOR));
    gdk_window_set_cursor(gtk_widget_get_window(widget_), blank.get());
    pointerHidden_ = true;
}

void TextBoxGtk::ShowPointer()
{
    if (!pointerHidden_ || !gtk_widget_get_realized(widget_))
        return;
    const GObjectPtr<GdkCursor> text(
        gdk_cursor_new_from_name(gtk_widget_get_display(widget_), "text"));
    gdk_window_set_cursor(gtk_widget_get_window(widget_), text.get());
    pointerHidden_ = false;
}

// The input method is given releases as well as presses, since some follow both; the box itself
// has no use for them.
bool TextBoxGtk::KeyReleased(const GdkEventKey& event)
{
    return box_.Editable() &&
           gtk_im_context_filter_keypress(inputMethod_.get(), const_cast<GdkEventKey*>(&event));
}

void TextBoxGtk::ButtonPressed(const GdkEventButton& event)
{
    ShowPointer();
    gtk_widget_grab_focus(widget_);
    // A composition under way is ended before the press can move the caret, so it doesn't carry on
    // in another place.
    if (inputMethod_)
        gtk_im_context_reset(inputMethod_.get());
    if (event.button == GDK_BUTTON_SECONDARY && event.type == GDK_BUTTON_PRESS)
        return PopUpMenu(reinterpret_cast<const GdkEvent*>(&event));
    gboolean primaryPaste = FALSE;
    g_object_get(gtk_widget_get_settings(widget_), "gtk-enable-primary-paste", &primaryPaste,
                 nullptr);
    // With the desktop's setting off, a middle click falls through to the test below and does
    // nothing more.
    if (event.button == GDK_BUTTON_MIDDLE && event.type == GDK_BUTTON_PRESS && primaryPaste)
        return box_.MiddleClicked(PointOf(event.x, event.y));
    if (event.button != GDK_BUTTON_PRIMARY)
        return;
    // GDK sends the plain press before each double or triple one, so a double click reaches the
    // box as clicks of 1, 1 and 2, and a triple click as 1, 1, 2, 1 and 3.
    const int clicks = event.type == GDK_3BUTTON_PRESS   ? 3
                       : event.type == GDK_2BUTTON_PRESS ? 2
                                                         : 1;
    // Remembered for PointerMoved: a press on selected text may become a drag of that text, while
    // a press elsewhere lets the movement go to the box.
    pressedInSelection_ =
        box_.PointerPressed(PointOf(event.x, event.y), clicks, ModifiersOf(event.state)) ==
        PointerPress::InSelection;
    pressX_ = event.x;
    pressY_ = event.y;
}

void TextBoxGtk::PointerMoved(const GdkEventMotion& event)
{
    ShowPointer();
    if ((event.state & GDK_BUTTON1_MASK) == 0)
        return;
    if (!pressedInSelection_)
        return box_.PointerMoved(PointOf(event.x, event.y));
    // Measured from where the button went down, so a slight shake during a click on selected text
    // doesn't start a drag.
    if (gtk_drag_check_threshold(widget_, static_cast<gint>(pressX_), static_cast<gint>(pressY_),
                                 static_cast<gint>(event.x), static_cast<gint>(event.y)))
        DragSelection(event);
}

void TextBoxGtk::ButtonReleased()
{
    pressedInSelection_ = false;
    // Read before the box handles the release, which may change the selection: only a selection
    // there both before and after is claimed. The claim comes last because ClaimPrimarySelection
    // holds back while the box is dragging.
    const bool selecting = !box_.Selection().Empty();
    box_.PointerReleased();
    // What a drag selected is offered once the drag ends.
    if (selecting && !box_.Selection().Empty())
        ClaimPrimarySelection();
}

// Another program asks: without the memory for the text it gets none.
void TextBoxGtk::ProvidePrimary(GtkClipboard*, GtkSelectionData* data, guint, gpointer widget)
{
    Quietly(
        [&]
        {
            // The selection is read when the text is asked for, not when it was claimed. Start 3
            // and End 8 hand over the five code units from 3.
            const TextSelection& selection = Of(GTK_WIDGET(widget)).box_.Selection();
            const std::u16string_view text = Of(GTK_WIDGET(widget)).Text();
            const std::string utf8 =
                TextToUtf8(text.substr(selection.Start(), selection.End() - selection.Start()));
            gtk_selection_data_set_text(data, utf8.data(), static_cast<gint>(utf8.size()));
        });
}

// Another program, or the other box, selected: the selection here goes, as in GTK's own view.
// A box that is going away is told nothing.
void TextBoxGtk::PrimaryTaken(GtkClipboard*, gpointer widget)
{
    if (gtk_widget_get_realized(GTK_WIDGET(widget)))
        Reporting([&] { Of(GTK_WIDGET(widget)).box_.PrimarySelectionTaken(); });
}

// The text is handed over only when another program asks for it. On Wayland GTK asks the owner
// once for each claim and keeps that answer, so every new selection is claimed anew, as in
// GTK's own view; while the pointer drags, the claim waits for the button to be let go.
void TextBoxGtk::ClaimPrimarySelection()
{
    GtkClipboard* primary = gtk_widget_get_clipboard(widget_, GDK_SELECTION_PRIMARY);
    // The first change during a drag still claims if another owner has the selection; later ones
    // stop here.
    if (box_.Dragging() && gtk_clipboard_get_owner(primary) == G_OBJECT(widget_))
        return;
    GtkTargetList* list = gtk_target_list_new(nullptr, 0);
    gtk_target_list_add_text_targets(list, 0);
    gint count = 0;
    GtkTargetEntry* targets = gtk_target_table_new_from_list(list, &count);
    // The widget is passed as the owner, which is how both callbacks find the box and how the test
    // above recognizes its own claim.
    gtk_clipboard_set_with_owner(primary, targets, static_cast<guint>(count), ProvidePrimary,
                                 PrimaryTaken, G_OBJECT(widget_));
    gtk_target_table_free(targets, count);
    gtk_target_list_unref(list);
}

// An editable box asks the clipboard's owner first, as GTK's own view does, and opens its menu
// with the answer: Paste is offered as it stands, however long a busy owner takes.
void TextBoxGtk::PopUpMenu(const GdkEvent* trigger)
{
    if (!box_.Editable())
        return ShowMenu(trigger, false);
    // What must outlast PopUpMenu, as the answer may come after it has returned: a reference that
    // keeps the widget's memory, and a copy of the event, which is GTK's own. The trigger is null
    // when no event opened the menu.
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
            // Takes back the request released below, so it is freed on every way out of the
            // callback.
            const std::unique_ptr<Request> answered(static_cast<Request*>(data));
            GtkWidget* widget = answered->widget.get();
            // The box may have lost its window while the clipboard's owner was answering.
            if (!gtk_widget_get_realized(widget))
                return;
            const bool canPaste = atoms != nullptr && gtk_targets_include_text(atoms, count);
            Reporting([&] { Of(widget).ShowMenu(answered->trigger.get(), canPaste); });
        },
        request.release());
}

void TextBoxGtk::ShowMenu(const GdkEvent* trigger, bool canPaste)
{
    // Destroying the old menu runs the detacher below, which clears menu_. It has to happen before
    // the new menu is stored, or the new pointer would be the one cleared.
    if (menu_ != nullptr)
        gtk_widget_destroy(menu_);
    menu_ = gtk_menu_new();
    gtk_menu_attach_to_widget(GTK_MENU(menu_), widget_,
                              [](GtkWidget* attached, GtkMenu*)
                              {
                                  TextBoxGtk& self = Of(attached);
                                  self.menu_ = nullptr;
                                  self.box_.SetMenuOpen(false);
                              });
    // The selection stays in sight while the menu is up.
    const auto opened = [](GtkWidget* attached) { Of(attached).box_.SetMenuOpen(true); };
    const auto closed = [](GtkWidget* attached) { Of(attached).box_.SetMenuOpen(false); };
    // Swapped, so the handlers are given the box's widget instead of the menu; the connection also
    // ends with that widget.
    g_signal_connect_object(menu_, "map", G_CALLBACK(+opened), widget_, G_CONNECT_SWAPPED);
    g_signal_connect_object(menu_, "unmap", G_CALLBACK(+closed), widget_, G_CONNECT_SWAPPED);
    for (const MenuItem& item : box_.Menu(canPaste))
        AppendToMenu(menu_, item);
    gtk_widget_show_all(menu_);

    // A mouse press opens the menu at the pointer; with any other trigger, or none, it opens at
    // the caret.
    if (trigger != nullptr && trigger->type == GDK_BUTTON_PRESS)
        return gtk_menu_popup_at_pointer(GTK_MENU(menu_), trigger);
    const ViewPoint caret = box_.CaretMenuPoint();
    // The caret's x is in Pango units and its y in pixels: an x of 20480 is 20 pixels, to which
    // the margin is added.
    GdkRectangle at{TextMargin + caret.x / PANGO_SCALE, static_cast<int>(caret.y), 1,
                    box_.View().RowHeight()};
    // The menu's top left corner meets the rectangle's bottom left, so it hangs below the caret's
    // row and leaves the row readable.
    gtk_menu_popup_at_rect(GTK_MENU(menu_), gtk_widget_get_window(widget_), &at,
                           GDK_GRAVITY_SOUTH_WEST, GDK_GRAVITY_NORTH_WEST, trigger);
}

void TextBoxGtk::AppendToMenu(GtkWidget* menu, const MenuItem& item)
{
    const char* label = LabelOf(item.command);
    if (label == nullptr)
    {
        gtk_menu_shell_append(GTK_MENU_SHELL(menu), gtk_separator_menu_item_new());
        return;
    }
    GtkWidget* entry = gtk_menu_item_new_with_mnemonic(label);
    gtk_widget_set_sensitive(entry, item.enabled);
    // The command's number is stored in the pointer itself, so there is nothing to free; the
    // activate handler turns it back into a BoxCommand.
    g_object_set_data(G_OBJECT(entry), "command",
                      GUINT_TO_POINTER(static_cast<guint>(item.command)));
    g_signal_connect(entry, "activate",
                     G_CALLBACK(+[](GtkMenuItem* chosen, TextBoxGtk* self)
                                {
                                    const auto command = static_cast<BoxCommand>(GPOINTER_TO_UINT(
                                        g_object_get_data(G_OBJECT(chosen), "command")));
                                    Reporting([&] { self->box_.Run(command); });
                                }),
                     this);
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), entry);
}
