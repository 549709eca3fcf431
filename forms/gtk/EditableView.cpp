// The stock box, a text view, with an undo history of its own: the view of a memo that does
// not wrap, which our own text view does not serve.

#include "ClipboardText.h"
#include "GObjectPtr.h"
#include "MemoNative.h"
#include "PasteRoom.h"
#include "Utf16.h"
#include "conversion/HexEscape.h"
#include "forms/Forms.h"
#include "text/EditHistory.h"

#include <algorithm>
#include <new>
#include <utility>

namespace
{

class EditableView final : public MemoView
{
public:
    explicit EditableView(TMemo& owner);
    ~EditableView() override;
    EditableView(const EditableView&) = delete;
    EditableView& operator=(const EditableView&) = delete;

    GtkWidget* Widget() const override { return GTK_WIDGET(view_); }
    std::u16string Text() const override { return Utf8ToUtf16(Utf8Text().get()); }
    void SetText(std::u16string text) override;
    void Append(std::u16string_view text) override;
    int SelStart() const override;
    int SelLength() const override;
    void SetSelection(int start, int length) override;
    void SetWordWrap(bool wordWrap) override;
    void SetWantTabs(bool wantTabs) override;
    void SetHideSelection(bool hideSelection) override;
    void SetEditable(bool editable);

private:
    static void BufferChanged(GtkTextBuffer*, gpointer data);
    static void TextInserting(GtkTextBuffer*, GtkTextIter* at, gchar* text, gint length,
                              gpointer data);
    static void RangeDeleting(GtkTextBuffer*, GtkTextIter* start, GtkTextIter* end, gpointer data);
    static void MenuPopulating(GtkTextView*, GtkWidget* menu, gpointer data);
    static void MarkSet(GtkTextBuffer*, GtkTextIter* location, GtkTextMark* mark, gpointer data);
    static void UserActionBegan(GtkTextBuffer*, gpointer data);
    static void UserActionEnded(GtkTextBuffer*, gpointer data);
    static gboolean KeyPressed(GtkWidget*, GdkEventKey* event, gpointer data);
    static void PasteRequested(GtkTextView* view, gpointer data);
    static void PasteReceived(GtkWidget* textView, std::string_view utf8);
    static gboolean ButtonPressed(GtkWidget*, GdkEventButton* event, gpointer data);
    static void PrimaryPasteReceived(GtkWidget* textView, std::string_view utf8);
    static void DataDropped(GtkWidget*, GdkDragContext* context, gint x, gint y,
                            GtkSelectionData* selection, guint, guint time, gpointer data);

    // The buffer's text as GTK hands it out, not copied again.
    GMemoryPtr<gchar> Utf8Text() const;
    // Replaces the selection with text as one user action, as typing would.
    void InsertAsUser(std::string_view utf8);
    void Paste(std::string_view utf8);
    // Applies what the history gives back, as one change, without recording it.
    void Apply(const EditGroup& edits);
    // Records in the history. It runs inside GTK's change of the buffer, where an exception
    // must not go and no message can be shown: without the memory to remember an edit, the
    // history is dropped, and the edit itself goes ahead.
    template <class Record> void Remember(Record record) noexcept
    {
        try
        {
            record();
        }
        catch (const std::bad_alloc&)
        {
            history_.Clear();
        }
    }

    TMemo& owner_;
    GtkTextView* view_;
    GtkTextBuffer* buffer_;
    EditHistory history_;
    // Where a middle click asked for the primary selection, kept while the text arrives.
    GtkTextMark* primaryPastePoint_;
    bool inUserAction_ = false;
    bool changedInUserAction_ = false;
    bool applyingHistory_ = false;
    // Where the caret stood, to tell which way it was moved.
    int caretOffset_ = 0;
};

constexpr const char* HideSelectionClass = "hide-selection";

EditableView& ViewOf(gpointer data)
{
    return *static_cast<EditableView*>(data);
}

bool IsEnter(guint keyval)
{
    return keyval == GDK_KEY_Return || keyval == GDK_KEY_KP_Enter || keyval == GDK_KEY_ISO_Enter;
}

EditableView::EditableView(TMemo& owner) : owner_(owner)
{
    // Held until this is destroyed, whatever the scrolled window does with it.
    // The buffer is the view's from the start, but the caret's guard must hear of every move
    // before the view does.
    const GObjectPtr<GtkTextBuffer> buffer(gtk_text_buffer_new(nullptr));
    buffer_ = buffer.get();
    g_signal_connect(buffer_, "mark-set", G_CALLBACK(MarkSet), this);
    view_ = GTK_TEXT_VIEW(g_object_ref_sink(gtk_text_view_new_with_buffer(buffer_)));
    g_object_set_data(G_OBJECT(view_), "memo", this);

    g_signal_connect(buffer_, "changed", G_CALLBACK(BufferChanged), this);
    g_signal_connect(buffer_, "insert-text", G_CALLBACK(TextInserting), this);
    g_signal_connect(buffer_, "delete-range", G_CALLBACK(RangeDeleting), this);
    g_signal_connect(view_, "populate-popup", G_CALLBACK(MenuPopulating), this);
    g_signal_connect(buffer_, "begin-user-action", G_CALLBACK(UserActionBegan), this);
    g_signal_connect(buffer_, "end-user-action", G_CALLBACK(UserActionEnded), this);
    g_signal_connect(view_, "key-press-event", G_CALLBACK(KeyPressed), this);
    g_signal_connect(view_, "paste-clipboard", G_CALLBACK(PasteRequested), this);
    g_signal_connect(view_, "button-press-event", G_CALLBACK(ButtonPressed), this);
    g_signal_connect(view_, "drag-data-received", G_CALLBACK(DataDropped), this);
    GtkTextIter start;
    gtk_text_buffer_get_start_iter(buffer_, &start);
    primaryPastePoint_ = gtk_text_buffer_create_mark(buffer_, nullptr, &start, TRUE);
}

EditableView::~EditableView()
{
    // The view outlives its destruction while a paste request holds it: it must not call back.
    const GObjectPtr<GtkTextView> keptView(view_);
    const GObjectPtr<GtkTextBuffer> keptBuffer(GTK_TEXT_BUFFER(g_object_ref(buffer_)));
    g_object_set_data(G_OBJECT(view_), "memo", nullptr);
    gtk_widget_destroy(GTK_WIDGET(view_));
    g_signal_handlers_disconnect_by_data(buffer_, this);
    g_signal_handlers_disconnect_by_data(view_, this);
}

// A change inside a user action (typing over a selection is a deletion and an insertion) is
// reported once, when the action ends, so that the handler sees only the finished edit.
void EditableView::BufferChanged(GtkTextBuffer*, gpointer data)
{
    EditableView& view = ViewOf(data);
    if (view.inUserAction_)
        view.changedInUserAction_ = true;
    else
        view.owner_.Change();
}

// Only the user's edits can be undone. A change made otherwise, by the program or by an
// assistive tool, leaves the recorded edits' positions behind: the history goes, as the edit
// control's does when its text is set.
void EditableView::TextInserting(GtkTextBuffer*, GtkTextIter* at, gchar* text, gint length,
                                 gpointer data)
{
    EditableView& view = ViewOf(data);
    if (!view.inUserAction_)
        view.history_.Clear();
    else if (!view.applyingHistory_)
        view.Remember(
            [&]
            {
                view.history_.Record({TextEdit::Insertion,
                                      static_cast<std::size_t>(gtk_text_iter_get_offset(at)),
                                      Utf8ToUtf16({text, static_cast<std::size_t>(length)})});
            });
}

void EditableView::RangeDeleting(GtkTextBuffer*, GtkTextIter* start, GtkTextIter* end,
                                 gpointer data)
{
    EditableView& view = ViewOf(data);
    if (!view.inUserAction_)
        return view.history_.Clear();
    if (view.applyingHistory_)
        return;
    GMemoryPtr<gchar> text(gtk_text_iter_get_text(start, end));
    view.Remember(
        [&]
        {
            view.history_.Record({TextEdit::Deletion,
                                  static_cast<std::size_t>(gtk_text_iter_get_offset(start)),
                                  Utf8ToUtf16(text.get())});
        });
}

// GTK 3's text view moves the caret into the middle of a CR LF that ends an empty line, where
// typing would split the line break in two (and Pango is asked for a place past the line's
// end). The caret goes on to the near side of the pair instead, the way it was moving, and the
// view hears only of that.
void EditableView::MarkSet(GtkTextBuffer* buffer, GtkTextIter* location, GtkTextMark* mark,
                           gpointer data)
{
    EditableView& view = ViewOf(data);
    if (mark != gtk_text_buffer_get_insert(buffer))
        return;
    const int offset = gtk_text_iter_get_offset(location);
    GtkTextIter before = *location;
    if (gtk_text_iter_get_char(location) != '\n' || !gtk_text_iter_backward_char(&before) ||
        gtk_text_iter_get_char(&before) != '\r')
    {
        view.caretOffset_ = offset;
        return;
    }
    GtkTextIter outside = *location;
    if (offset < view.caretOffset_)
        outside = before;
    else
        gtk_text_iter_forward_char(&outside);
    g_signal_stop_emission_by_name(buffer, "mark-set");
    GtkTextIter bound;
    gtk_text_buffer_get_iter_at_mark(buffer, &bound, gtk_text_buffer_get_selection_bound(buffer));
    if (gtk_text_iter_equal(&bound, location))
        bound = outside;
    gtk_text_buffer_select_range(buffer, &outside, &bound);
}

void EditableView::UserActionBegan(GtkTextBuffer*, gpointer data)
{
    EditableView& view = ViewOf(data);
    view.inUserAction_ = true;
    view.history_.BeginAction();
}

void EditableView::UserActionEnded(GtkTextBuffer*, gpointer data)
{
    EditableView& view = ViewOf(data);
    view.inUserAction_ = false;
    view.history_.EndAction();
    if (std::exchange(view.changedInUserAction_, false))
        view.owner_.Change();
}

// Undo and redo have the keys of every GTK text box. The text view's own Enter inserts a bare
// LF, with or without modifiers; the box's line breaks are CR LF.
gboolean EditableView::KeyPressed(GtkWidget*, GdkEventKey* event, gpointer data)
{
    EditableView& view = ViewOf(data);
    constexpr guint shortcut = GDK_CONTROL_MASK | GDK_SHIFT_MASK | GDK_MOD1_MASK | GDK_SUPER_MASK;
    const guint state = event->state & shortcut;
    const guint key = gdk_keyval_to_lower(event->keyval);
    if (gtk_text_view_get_editable(view.view_) &&
        ((key == GDK_KEY_z && state == GDK_CONTROL_MASK) ||
         (key == GDK_KEY_z && state == (GDK_CONTROL_MASK | GDK_SHIFT_MASK)) ||
         (key == GDK_KEY_y && state == GDK_CONTROL_MASK)))
    {
        view.Apply(key == GDK_KEY_z && state == GDK_CONTROL_MASK ? view.history_.Undo()
                                                                 : view.history_.Redo());
        return TRUE;
    }
    if (!IsEnter(event->keyval) || !gtk_text_view_get_editable(view.view_) ||
        !view.owner_.WantReturns())
        return FALSE;
    if (gtk_text_view_im_context_filter_keypress(view.view_, event))
        return TRUE;
    view.InsertAsUser("\r\n");
    return TRUE;
}

// GTK's own paste reads the clipboard through its text conversions, which turn every CR LF and
// CR into LF and read a Latin-1 STRING as broken UTF-8; the text comes in as it was offered.
void EditableView::PasteRequested(GtkTextView* textView, gpointer)
{
    g_signal_stop_emission_by_name(textView, "paste-clipboard");
    if (gtk_text_view_get_editable(textView))
        RequestSelectionText(GTK_WIDGET(textView), GDK_SELECTION_CLIPBOARD, PasteReceived);
}

void EditableView::PasteReceived(GtkWidget* textView, std::string_view utf8)
{
    if (auto* view = static_cast<EditableView*>(g_object_get_data(G_OBJECT(textView), "memo")))
        view->Paste(utf8);
}

// A paste too large for the memory left is refused and reported, before GTK takes it.
void EditableView::Paste(std::string_view utf8)
{
    Application->Dispatch(
        [&](TObject*)
        {
            EnsureRoomForPaste(utf8);
            InsertAsUser(utf8);
        },
        &owner_);
}

// A middle click pastes the primary selection where it falls, as GTK's own does: over the
// selection when it falls inside it, else at that point, leaving the selection.
gboolean EditableView::ButtonPressed(GtkWidget*, GdkEventButton* event, gpointer data)
{
    EditableView& view = ViewOf(data);
    gboolean primaryPaste = FALSE;
    g_object_get(gtk_widget_get_settings(GTK_WIDGET(view.view_)), "gtk-enable-primary-paste",
                 &primaryPaste, nullptr);
    if (event->type != GDK_BUTTON_PRESS || event->button != GDK_BUTTON_MIDDLE || !primaryPaste ||
        event->window != gtk_text_view_get_window(view.view_, GTK_TEXT_WINDOW_TEXT) ||
        !gtk_text_view_get_editable(view.view_))
        return FALSE;
    gtk_widget_grab_focus(GTK_WIDGET(view.view_));
    int x = 0;
    int y = 0;
    gtk_text_view_window_to_buffer_coords(view.view_, GTK_TEXT_WINDOW_TEXT,
                                          static_cast<int>(event->x), static_cast<int>(event->y),
                                          &x, &y);
    GtkTextIter point;
    gtk_text_view_get_iter_at_location(view.view_, &point, x, y);
    gtk_text_buffer_move_mark(view.buffer_, view.primaryPastePoint_, &point);
    RequestSelectionText(GTK_WIDGET(view.view_), GDK_SELECTION_PRIMARY, PrimaryPasteReceived);
    return TRUE;
}

void EditableView::PrimaryPasteReceived(GtkWidget* textView, std::string_view utf8)
{
    auto* view = static_cast<EditableView*>(g_object_get_data(G_OBJECT(textView), "memo"));
    if (view == nullptr)
        return;
    GtkTextIter point;
    gtk_text_buffer_get_iter_at_mark(view->buffer_, &point, view->primaryPastePoint_);
    GtkTextIter start;
    GtkTextIter end;
    const bool intoSelection =
        gtk_text_buffer_get_selection_bounds(view->buffer_, &start, &end) &&
        (gtk_text_iter_in_range(&point, &start, &end) || gtk_text_iter_equal(&point, &end));
    if (!intoSelection)
        gtk_text_buffer_place_cursor(view->buffer_, &point);
    view->Paste(utf8);
}

// GTK's own drop reads text through its conversions, which turn every CR LF and CR into LF:
// text dropped from elsewhere goes in as it was offered. Text moved within the box comes as
// the buffer's own contents, which GTK moves exactly.
void EditableView::DataDropped(GtkWidget* widget, GdkDragContext* context, gint x, gint y,
                               GtkSelectionData* selection, guint, guint time, gpointer data)
{
    EditableView& view = ViewOf(data);
    const gint length = gtk_selection_data_get_length(selection);
    const GMemoryPtr<gchar> type(gdk_atom_name(gtk_selection_data_get_data_type(selection)));
    if (length < 0 || !IsTextType(type.get()))
        return;
    g_signal_stop_emission_by_name(widget, "drag-data-received");
    int bufferX = 0;
    int bufferY = 0;
    gtk_text_view_window_to_buffer_coords(view.view_, GTK_TEXT_WINDOW_WIDGET, x, y, &bufferX,
                                          &bufferY);
    GtkTextIter point;
    gtk_text_view_get_iter_at_location(view.view_, &point, bufferX, bufferY);
    const bool editable = gtk_text_view_get_editable(view.view_);
    if (!gtk_text_iter_can_insert(&point, editable))
        return gtk_drag_finish(context, FALSE, FALSE, time);
    const std::string text = SelectionTextAsUtf8(
        gtk_widget_get_display(widget), type.get(), gtk_selection_data_get_format(selection),
        {reinterpret_cast<const char*>(gtk_selection_data_get_data(selection)),
         static_cast<std::size_t>(length)});
    bool room = false;
    Application->Dispatch(
        [&](TObject*)
        {
            EnsureRoomForPaste(text);
            room = true;
        },
        &view.owner_);
    if (!room)
        return gtk_drag_finish(context, FALSE, FALSE, time);
    gtk_text_buffer_begin_user_action(view.buffer_);
    gtk_text_buffer_insert_interactive(view.buffer_, &point, text.data(),
                                       static_cast<gint>(text.size()), editable);
    gtk_text_buffer_end_user_action(view.buffer_);
    gtk_text_buffer_place_cursor(view.buffer_, &point);
    gtk_drag_finish(context, TRUE, gdk_drag_context_get_selected_action(context) == GDK_ACTION_MOVE,
                    time);
}

GMemoryPtr<gchar> EditableView::Utf8Text() const
{
    GtkTextIter start;
    GtkTextIter end;
    gtk_text_buffer_get_bounds(buffer_, &start, &end);
    return GMemoryPtr<gchar>(gtk_text_buffer_get_text(buffer_, &start, &end, TRUE));
}

void EditableView::InsertAsUser(std::string_view utf8)
{
    gtk_text_buffer_begin_user_action(buffer_);
    gtk_text_buffer_delete_selection(buffer_, TRUE, TRUE);
    gtk_text_buffer_insert_interactive_at_cursor(buffer_, utf8.data(),
                                                 static_cast<gint>(utf8.size()), TRUE);
    gtk_text_buffer_end_user_action(buffer_);
    gtk_text_view_scroll_mark_onscreen(view_, gtk_text_buffer_get_insert(buffer_));
}

void EditableView::Apply(const EditGroup& edits)
{
    if (edits.empty())
        return;
    applyingHistory_ = true;
    gtk_text_buffer_begin_user_action(buffer_);
    GtkTextIter caret;
    for (const TextEdit& edit : edits)
    {
        gtk_text_buffer_get_iter_at_offset(buffer_, &caret, static_cast<gint>(edit.position));
        if (edit.kind == TextEdit::Insertion)
        {
            const std::string utf8 = TextToUtf8(edit.text);
            gtk_text_buffer_insert(buffer_, &caret, utf8.data(), static_cast<gint>(utf8.size()));
            continue;
        }
        // The buffer's text came from UTF-8: it holds no unpaired surrogate, and each pair is
        // one of its characters.
        const auto pairs =
            std::count_if(edit.text.begin(), edit.text.end(),
                          [](char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; });
        GtkTextIter end;
        gtk_text_buffer_get_iter_at_offset(buffer_, &end,
                                           static_cast<gint>(edit.position + edit.text.size()) -
                                               static_cast<gint>(pairs));
        gtk_text_buffer_delete(buffer_, &caret, &end);
    }
    gtk_text_buffer_place_cursor(buffer_, &caret);
    gtk_text_buffer_end_user_action(buffer_);
    applyingHistory_ = false;
    gtk_text_view_scroll_mark_onscreen(view_, gtk_text_buffer_get_insert(buffer_));
}

void EditableView::MenuPopulating(GtkTextView*, GtkWidget* menu, gpointer data)
{
    EditableView& view = ViewOf(data);
    if (!GTK_IS_MENU(menu) || !gtk_text_view_get_editable(view.view_))
        return;
    struct Item
    {
        const char* label;
        bool enabled;
        void (*activate)(GtkMenuItem*, gpointer);
    };
    const Item items[] = {
        {"_Redo", view.history_.CanRedo(),
         [](GtkMenuItem*, gpointer self) { ViewOf(self).Apply(ViewOf(self).history_.Redo()); }},
        {"_Undo", view.history_.CanUndo(),
         [](GtkMenuItem*, gpointer self) { ViewOf(self).Apply(ViewOf(self).history_.Undo()); }},
    };
    gtk_menu_shell_prepend(GTK_MENU_SHELL(menu), gtk_separator_menu_item_new());
    for (const Item& item : items)
    {
        // GTK translates Undo and Redo only as its stock labels.
        GtkWidget* entry =
            gtk_menu_item_new_with_mnemonic(g_dpgettext2("gtk30", "Stock label", item.label));
        gtk_widget_set_sensitive(entry, item.enabled);
        g_signal_connect(entry, "activate", G_CALLBACK(item.activate), &view);
        gtk_menu_shell_prepend(GTK_MENU_SHELL(menu), entry);
    }
    gtk_widget_show_all(menu);
}

void EditableView::SetText(std::u16string text)
{
    const std::string utf8 = TextToUtf8(text);
    if (utf8 == Utf8Text().get())
        return;
    // Like the edit control's own text setter: the caret goes to the start, and what was set
    // cannot be undone.
    gtk_text_buffer_set_text(buffer_, utf8.data(), static_cast<gint>(utf8.size()));
    history_.Clear();
}

void EditableView::Append(std::u16string_view text)
{
    const std::string utf8 = TextToUtf8(text);
    GtkTextIter end;
    gtk_text_buffer_get_end_iter(buffer_, &end);
    gtk_text_buffer_insert(buffer_, &end, utf8.data(), static_cast<gint>(utf8.size()));
    gtk_text_buffer_place_cursor(buffer_, &end);
}

int EditableView::SelStart() const
{
    GtkTextIter start;
    GtkTextIter end;
    gtk_text_buffer_get_selection_bounds(buffer_, &start, &end);
    return Utf16Length(Utf8Text().get(), gtk_text_iter_get_offset(&start));
}

int EditableView::SelLength() const
{
    GtkTextIter start;
    GtkTextIter end;
    gtk_text_buffer_get_selection_bounds(buffer_, &start, &end);
    const GMemoryPtr<gchar> text = Utf8Text();
    return Utf16Length(text.get(), gtk_text_iter_get_offset(&end)) -
           Utf16Length(text.get(), gtk_text_iter_get_offset(&start));
}

void EditableView::SetSelection(int start, int length)
{
    const GMemoryPtr<gchar> text = Utf8Text();
    GtkTextIter from;
    GtkTextIter to;
    gtk_text_buffer_get_iter_at_offset(buffer_, &from, CharacterCount(text.get(), start));
    gtk_text_buffer_get_iter_at_offset(buffer_, &to, CharacterCount(text.get(), start + length));
    gtk_text_buffer_select_range(buffer_, &to, &from);
}

void EditableView::SetWordWrap(bool wordWrap)
{
    gtk_text_view_set_wrap_mode(view_, wordWrap ? GTK_WRAP_WORD_CHAR : GTK_WRAP_NONE);
}

void EditableView::SetWantTabs(bool wantTabs)
{
    gtk_text_view_set_accepts_tab(view_, wantTabs);
}

void EditableView::SetHideSelection(bool hideSelection)
{
    GtkStyleContext* style = gtk_widget_get_style_context(GTK_WIDGET(view_));
    if (hideSelection)
        gtk_style_context_add_class(style, HideSelectionClass);
    else
        gtk_style_context_remove_class(style, HideSelectionClass);
}

void EditableView::SetEditable(bool editable)
{
    gtk_text_view_set_editable(view_, editable);
}

} // namespace

std::unique_ptr<MemoView> NewEditableView(TMemo& owner, bool editable)
{
    auto view = std::make_unique<EditableView>(owner);
    view->SetEditable(editable);
    return view;
}
