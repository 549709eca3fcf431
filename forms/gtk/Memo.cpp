#include "FormNative.h"
#include "MemoNative.h"
#include "forms/EscapesSource.h"

TMemo::Native::Native(TMemo& memo)
    : owner(memo), scrolled(gtk_scrolled_window_new(nullptr, nullptr))
{
    // Without this GTK shows only a thin indicator, whatever the policy says.
    gtk_scrolled_window_set_overlay_scrolling(GTK_SCROLLED_WINDOW(scrolled), FALSE);
}

TMemo::Native::~Native()
{
    // The view goes while the scrolled window around it still exists; left to member destruction,
    // it would go after the window.
    view.reset();
    gtk_widget_destroy(scrolled);
}

MemoView& TMemo::Native::View()
{
    if (!view)
        ChooseView();
    return *view;
}

// The view is made editable or read-only once; a change of that makes a new one with the text.
void TMemo::Native::ChooseView()
{
    // With no view yet, viewReadOnly means nothing and is not consulted.
    if (view && viewReadOnly == owner.ReadOnly())
        return;
    std::u16string text;
    int selStart = 0;
    int selLength = 0;
    const gchar* name = nullptr;
    if (view)
    {
        text = view->Text();
        selStart = view->SelStart();
        selLength = view->SelLength();
        // The string belongs to the old widget, so it is handed on before that view is replaced.
        // The form's style rules find the memo by this name; without it a new view would lose its
        // colours until the next ApplyFont.
        name = gtk_widget_get_name(view->Widget());
    }
    std::unique_ptr<MemoView> chosen = NewTextView(owner, !owner.ReadOnly());
    if (name != nullptr)
        gtk_widget_set_name(chosen->Widget(), name);
    // Destroys the old view first, as a scrolled window holds a single child.
    view = std::move(chosen);
    viewReadOnly = owner.ReadOnly();
    gtk_container_add(GTK_CONTAINER(scrolled), view->Widget());
    // The form may be on screen already, and its show_all does not reach widgets added later.
    gtk_widget_show(view->Widget());
    // Text comes before the selection, whose indices count into it.
    view->SetText(std::move(text));
    view->SetSelection(selStart, selLength);
    view->SetWordWrap(owner.WordWrap());
    view->SetWantTabs(owner.WantTabs());
    view->SetHideSelection(owner.HideSelection());
    gtk_widget_set_can_focus(view->Widget(), owner.TabStop());
}

TMemo::TMemo(TComponent* Owner, TForm& Parent)
    : TControl(Owner, Parent), native_(std::make_unique<Native>(*this))
{
    gtk_fixed_put(GTK_FIXED(Parent.NativeWindow().fixed), native_->scrolled, 0, 0);
    Parent.InsertControl(*this);
    SetScrollBars(scrollBars_);
    SetBorderStyle(borderStyle_);
}

// Defined here, where Native is a complete type that unique_ptr can delete.
TMemo::~TMemo() = default;

const std::u16string& TMemo::Text() const
{
    return native_->View().Text();
}

void TMemo::SetText(std::u16string text)
{
    native_->View().SetText(std::move(text));
}

void TMemo::SetText(const HexEscapes& escapes)
{
    native_->View().SetText(EscapesSource(escapes));
}

void TMemo::Append(std::u16string_view text)
{
    native_->View().Append(text);
}

void TMemo::SetReadOnly(bool readOnly)
{
    // Stored first, because ChooseView compares the owner's setting with the one the view was made
    // for.
    readOnly_ = readOnly;
    if (native_->view)
        native_->ChooseView();
}

void TMemo::SetScrollBars(TScrollStyle scrollBars)
{
    scrollBars_ = scrollBars;
    // With ssBoth and word wrap on, the policies come out as never across and always down.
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
    if (native_->view)
        native_->View().SetWordWrap(wordWrap);
    // The horizontal policy depends on wrapping; scrollBars_ keeps the request, so its bar returns
    // when wrapping ends.
    SetScrollBars(scrollBars_);
}

void TMemo::SetWantReturns(bool wantReturns)
{
    wantReturns_ = wantReturns;
}

void TMemo::SetWantTabs(bool wantTabs)
{
    wantTabs_ = wantTabs;
    if (native_->view)
        native_->View().SetWantTabs(wantTabs);
}

void TMemo::SetHideSelection(bool hideSelection)
{
    hideSelection_ = hideSelection;
    if (native_->view)
        native_->View().SetHideSelection(hideSelection);
}

void TMemo::SetTabStop(bool tabStop)
{
    tabStop_ = tabStop;
    if (native_->view)
        gtk_widget_set_can_focus(native_->View().Widget(), tabStop);
}

void TMemo::SetColor(TColor color)
{
    // Reaches the screen when the form's ApplyFont next builds its style sheet.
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
    return native_->View().SelStart();
}

int TMemo::SelLength() const
{
    return native_->View().SelLength();
}

void TMemo::SetSelection(int start, int length)
{
    native_->View().SetSelection(start, length);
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
    gtk_widget_grab_focus(native_->View().Widget());
}

bool TMemo::Focused() const
{
    return gtk_widget_has_focus(native_->View().Widget());
}
