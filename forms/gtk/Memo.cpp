#include "FormNative.h"
#include "GObjectPtr.h"
#include "MemoNative.h"
#include "Utf16.h"
#include "conversion/HexEscape.h"

#include <gtksourceview/gtksource.h>
#include <utility>

namespace
{

constexpr const char* HideSelectionClass = "hide-selection";

TMemo::Native& NativeOf(gpointer data)
{
    return *static_cast<TMemo::Native*>(data);
}

// A change inside a user action (typing over a selection is a deletion and an insertion) is
// reported once, when the action ends, so that the handler sees only the finished edit.
void BufferChanged(GtkTextBuffer*, gpointer data)
{
    TMemo::Native& native = NativeOf(data);
    if (native.inUserAction)
        native.changedInUserAction = true;
    else
        native.owner.Change();
}

void UserActionBegan(GtkTextBuffer*, gpointer data)
{
    NativeOf(data).inUserAction = true;
}

void UserActionEnded(GtkTextBuffer*, gpointer data)
{
    TMemo::Native& native = NativeOf(data);
    native.inUserAction = false;
    if (std::exchange(native.changedInUserAction, false))
        native.owner.Change();
}

bool IsEnter(guint keyval)
{
    return keyval == GDK_KEY_Return || keyval == GDK_KEY_KP_Enter || keyval == GDK_KEY_ISO_Enter;
}

// The text view's own Enter inserts a bare LF; the box's line breaks are CR LF.
gboolean KeyPressed(GtkWidget*, GdkEventKey* event, gpointer data)
{
    TMemo::Native& native = NativeOf(data);
    constexpr guint modifiers = GDK_CONTROL_MASK | GDK_MOD1_MASK | GDK_SUPER_MASK;
    if (!IsEnter(event->keyval) || (event->state & modifiers) != 0 ||
        !gtk_text_view_get_editable(native.view) || !native.owner.WantReturns())
        return FALSE;
    if (gtk_text_view_im_context_filter_keypress(native.view, event))
        return TRUE;
    native.InsertAsUser("\r\n");
    return TRUE;
}

void PasteReceived(GtkClipboard*, GtkSelectionData* selection, gpointer data)
{
    GObjectPtr<GtkTextView> view(GTK_TEXT_VIEW(data));
    auto* native = static_cast<TMemo::Native*>(g_object_get_data(G_OBJECT(view.get()), "memo"));
    if (native == nullptr || gtk_selection_data_get_length(selection) < 0)
        return;
    const auto* bytes = reinterpret_cast<const char*>(gtk_selection_data_get_data(selection));
    const gssize length = gtk_selection_data_get_length(selection);
    if (g_utf8_validate(bytes, length, nullptr))
    {
        native->InsertAsUser({bytes, static_cast<std::size_t>(length)});
        return;
    }
    // Text that is not UTF-8 cannot enter the buffer; what can be read of it is kept.
    GMemoryPtr<gchar> valid(g_utf8_make_valid(bytes, length));
    native->InsertAsUser(valid.get());
}

// GTK's own paste asks for text/plain first, which turns every CR LF and CR into LF. The
// UTF8_STRING target carries the other program's text byte for byte.
void PasteRequested(GtkTextView* view, gpointer data)
{
    g_signal_stop_emission_by_name(view, "paste-clipboard");
    if (!gtk_text_view_get_editable(NativeOf(data).view))
        return;
    GtkClipboard* clipboard = gtk_widget_get_clipboard(GTK_WIDGET(view), GDK_SELECTION_CLIPBOARD);
    gtk_clipboard_request_contents(clipboard, gdk_atom_intern_static_string("UTF8_STRING"),
                                   PasteReceived, g_object_ref(view));
}

// A text view hands its selection to X's primary selection, and a box whose selection is taken
// over by another loses it. An editable box keeps out of that, so that selecting in it leaves
// the read-only box's selection, the one worth pasting with the middle button, where it was.
void Realized(GtkWidget* view, gpointer data)
{
    if (!NativeOf(data).owner.ReadOnly())
        gtk_text_buffer_remove_selection_clipboard(
            NativeOf(data).buffer, gtk_widget_get_clipboard(view, GDK_SELECTION_PRIMARY));
}

// The view takes the primary selection away from its buffer when it is unrealized.
void Unrealizing(GtkWidget* view, gpointer data)
{
    if (!NativeOf(data).owner.ReadOnly())
        gtk_text_buffer_add_selection_clipboard(
            NativeOf(data).buffer, gtk_widget_get_clipboard(view, GDK_SELECTION_PRIMARY));
}

} // namespace

TMemo::Native::Native(TMemo& memo) : owner(memo)
{
    GtkSourceBuffer* sourceBuffer = gtk_source_buffer_new(nullptr);
    buffer = GTK_TEXT_BUFFER(sourceBuffer);
    view = GTK_TEXT_VIEW(gtk_source_view_new_with_buffer(sourceBuffer));
    g_object_unref(sourceBuffer);
    scrolled = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_container_add(GTK_CONTAINER(scrolled), GTK_WIDGET(view));
    // Without this GTK shows only a thin indicator, whatever the policy says.
    gtk_scrolled_window_set_overlay_scrolling(GTK_SCROLLED_WINDOW(scrolled), FALSE);
    g_object_set_data(G_OBJECT(view), "memo", this);

    g_signal_connect(buffer, "changed", G_CALLBACK(BufferChanged), this);
    g_signal_connect(buffer, "begin-user-action", G_CALLBACK(UserActionBegan), this);
    g_signal_connect(buffer, "end-user-action", G_CALLBACK(UserActionEnded), this);
    g_signal_connect(view, "key-press-event", G_CALLBACK(KeyPressed), this);
    g_signal_connect(view, "paste-clipboard", G_CALLBACK(PasteRequested), this);
    g_signal_connect_after(view, "realize", G_CALLBACK(Realized), this);
    g_signal_connect(view, "unrealize", G_CALLBACK(Unrealizing), this);
}

TMemo::Native::~Native()
{
    // The view outlives its destruction while a paste request holds it: it must not call back.
    const GObjectPtr<GtkTextView> keptView(GTK_TEXT_VIEW(g_object_ref(view)));
    const GObjectPtr<GtkTextBuffer> keptBuffer(GTK_TEXT_BUFFER(g_object_ref(buffer)));
    g_object_set_data(G_OBJECT(view), "memo", nullptr);
    gtk_widget_destroy(scrolled);
    g_signal_handlers_disconnect_by_data(buffer, this);
    g_signal_handlers_disconnect_by_data(view, this);
}

std::string TMemo::Native::Utf8Text() const
{
    GtkTextIter start;
    GtkTextIter end;
    gtk_text_buffer_get_bounds(buffer, &start, &end);
    GMemoryPtr<gchar> text(gtk_text_buffer_get_text(buffer, &start, &end, TRUE));
    return text.get();
}

void TMemo::Native::InsertAsUser(std::string_view utf8)
{
    const gboolean editable = gtk_text_view_get_editable(view);
    gtk_text_buffer_begin_user_action(buffer);
    gtk_text_buffer_delete_selection(buffer, TRUE, editable);
    gtk_text_buffer_insert_interactive_at_cursor(buffer, utf8.data(),
                                                 static_cast<gint>(utf8.size()), editable);
    gtk_text_buffer_end_user_action(buffer);
    ScrollToCaret();
}

void TMemo::Native::ScrollToCaret()
{
    gtk_text_view_scroll_mark_onscreen(view, gtk_text_buffer_get_insert(buffer));
}

TMemo::TMemo(TComponent* Owner, TForm& Parent)
    : TControl(Owner, Parent), native_(std::make_unique<Native>(*this))
{
    gtk_fixed_put(GTK_FIXED(Parent.NativeWindow().fixed), native_->scrolled, 0, 0);
    Parent.InsertControl(*this);
    SetReadOnly(readOnly_);
    SetScrollBars(scrollBars_);
    SetWordWrap(wordWrap_);
    SetWantTabs(wantTabs_);
    SetHideSelection(hideSelection_);
    SetBorderStyle(borderStyle_);
}

TMemo::~TMemo() = default;

std::u16string TMemo::Text() const
{
    return Utf8ToUtf16(native_->Utf8Text());
}

void TMemo::SetText(std::u16string_view text)
{
    const std::string utf8 = TextToUtf8(text);
    if (utf8 == native_->Utf8Text())
        return;
    // Like the edit control's own text setter: the caret goes to the start, and what was set
    // cannot be undone.
    auto* source = GTK_SOURCE_BUFFER(native_->buffer);
    gtk_source_buffer_begin_not_undoable_action(source);
    gtk_text_buffer_set_text(native_->buffer, utf8.data(), static_cast<gint>(utf8.size()));
    gtk_source_buffer_end_not_undoable_action(source);
}

void TMemo::Append(std::u16string_view text)
{
    const std::string utf8 = TextToUtf8(text);
    auto* source = GTK_SOURCE_BUFFER(native_->buffer);
    gtk_source_buffer_begin_not_undoable_action(source);
    GtkTextIter end;
    gtk_text_buffer_get_end_iter(native_->buffer, &end);
    gtk_text_buffer_insert(native_->buffer, &end, utf8.data(), static_cast<gint>(utf8.size()));
    gtk_text_buffer_place_cursor(native_->buffer, &end);
    gtk_source_buffer_end_not_undoable_action(source);
}

void TMemo::SetReadOnly(bool readOnly)
{
    readOnly_ = readOnly;
    gtk_text_view_set_editable(native_->view, !readOnly);
}

void TMemo::SetScrollBars(TScrollStyle scrollBars)
{
    scrollBars_ = scrollBars;
    const bool horizontal =
        scrollBars == TScrollStyle::ssHorizontal || scrollBars == TScrollStyle::ssBoth;
    const bool vertical =
        scrollBars == TScrollStyle::ssVertical || scrollBars == TScrollStyle::ssBoth;
    // A wrapping box never scrolls sideways; the edit control shows no horizontal bar then.
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(native_->scrolled),
                                   horizontal && !wordWrap_ ? GTK_POLICY_ALWAYS : GTK_POLICY_NEVER,
                                   vertical ? GTK_POLICY_ALWAYS : GTK_POLICY_NEVER);
}

void TMemo::SetWordWrap(bool wordWrap)
{
    wordWrap_ = wordWrap;
    gtk_text_view_set_wrap_mode(native_->view, wordWrap ? GTK_WRAP_WORD_CHAR : GTK_WRAP_NONE);
    SetScrollBars(scrollBars_);
}

void TMemo::SetWantReturns(bool wantReturns)
{
    wantReturns_ = wantReturns;
}

void TMemo::SetWantTabs(bool wantTabs)
{
    wantTabs_ = wantTabs;
    gtk_text_view_set_accepts_tab(native_->view, wantTabs);
}

void TMemo::SetHideSelection(bool hideSelection)
{
    hideSelection_ = hideSelection;
    GtkStyleContext* style = gtk_widget_get_style_context(GTK_WIDGET(native_->view));
    if (hideSelection)
        gtk_style_context_add_class(style, HideSelectionClass);
    else
        gtk_style_context_remove_class(style, HideSelectionClass);
}

void TMemo::SetTabStop(bool tabStop)
{
    tabStop_ = tabStop;
    gtk_widget_set_can_focus(GTK_WIDGET(native_->view), tabStop);
}

void TMemo::SetColor(TColor color)
{
    color_ = color;
}

void TMemo::SetBorderStyle(TBorderStyle borderStyle)
{
    borderStyle_ = borderStyle;
    gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(native_->scrolled),
                                        borderStyle == TBorderStyle::bsSingle ? GTK_SHADOW_IN
                                                                              : GTK_SHADOW_NONE);
}

int TMemo::SelStart() const
{
    GtkTextIter start;
    GtkTextIter end;
    gtk_text_buffer_get_selection_bounds(native_->buffer, &start, &end);
    return Utf16Length(native_->Utf8Text(), gtk_text_iter_get_offset(&start));
}

int TMemo::SelLength() const
{
    GtkTextIter start;
    GtkTextIter end;
    gtk_text_buffer_get_selection_bounds(native_->buffer, &start, &end);
    const std::string text = native_->Utf8Text();
    return Utf16Length(text, gtk_text_iter_get_offset(&end)) -
           Utf16Length(text, gtk_text_iter_get_offset(&start));
}

void TMemo::SetSelection(int start, int length)
{
    const std::string text = native_->Utf8Text();
    GtkTextIter from;
    GtkTextIter to;
    gtk_text_buffer_get_iter_at_offset(native_->buffer, &from, CharacterCount(text, start));
    gtk_text_buffer_get_iter_at_offset(native_->buffer, &to, CharacterCount(text, start + length));
    gtk_text_buffer_select_range(native_->buffer, &to, &from);
}

void TMemo::BoundsChanged()
{
    const TRect& bounds = Bounds();
    gtk_fixed_move(GTK_FIXED(Parent().NativeWindow().fixed), native_->scrolled, bounds.Left,
                   bounds.Top);
    gtk_widget_set_size_request(native_->scrolled, bounds.Width(), bounds.Height());
}

void TMemo::SetFocus()
{
    gtk_widget_grab_focus(GTK_WIDGET(native_->view));
}

bool TMemo::Focused() const
{
    return gtk_widget_has_focus(GTK_WIDGET(native_->view));
}
