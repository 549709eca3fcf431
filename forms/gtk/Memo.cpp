#include "FormNative.h"
#include "MemoNative.h"

// The memo holds references of its own to its scrolled window and its box, which the form's
// window destroys with itself when it goes first.
TMemo::Native::Native(TMemo& owner)
    : scrolled(GTK_WIDGET(g_object_ref_sink(gtk_scrolled_window_new(nullptr, nullptr)))),
      view(GTK_WIDGET(g_object_ref_sink(TextBoxGtk::New())))
{
    // Without this GTK shows only a thin indicator, whatever the policy says.
    gtk_scrolled_window_set_overlay_scrolling(GTK_SCROLLED_WINDOW(scrolled), FALSE);
    gtk_container_add(GTK_CONTAINER(scrolled), view);
    gtk_widget_show(view);
    Box().SetOwner(owner);
}

TMemo::Native::~Native()
{
    Box().Detach();
    gtk_widget_destroy(scrolled);
    g_object_unref(view);
    g_object_unref(scrolled);
}

// A wrapping box never scrolls sideways; the edit control shows no horizontal bar then.
void TMemo::Native::Apply(const TMemo& memo)
{
    TextBoxGtk& box = Box();
    box.SetEditable(!memo.ReadOnly());
    box.Box().SetWordWrap(memo.WordWrap());
    box.Box().SetWantReturns(memo.WantReturns());
    box.Box().SetWantTabs(memo.WantTabs());
    box.Box().SetHideSelection(memo.HideSelection());
    gtk_widget_set_can_focus(view, memo.TabStop());
    const TScrollStyle bars = memo.ScrollBars();
    const bool horizontal = bars == TScrollStyle::ssHorizontal || bars == TScrollStyle::ssBoth;
    const bool vertical = bars == TScrollStyle::ssVertical || bars == TScrollStyle::ssBoth;
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scrolled),
                                   horizontal && !memo.WordWrap() ? GTK_POLICY_ALWAYS
                                                                  : GTK_POLICY_NEVER,
                                   vertical ? GTK_POLICY_ALWAYS : GTK_POLICY_NEVER);
    gtk_scrolled_window_set_shadow_type(
        GTK_SCROLLED_WINDOW(scrolled),
        memo.BorderStyle() == TBorderStyle::bsSingle ? GTK_SHADOW_IN : GTK_SHADOW_NONE);
}

TMemo::TMemo(TComponent* Owner, TForm& Parent)
    : TControl(Owner, Parent), native_(std::make_unique<Native>(*this))
{
    gtk_fixed_put(GTK_FIXED(Parent.NativeWindow().fixed), native_->scrolled, 0, 0);
    Parent.InsertControl(*this);
    native_->Apply(*this);
}

TMemo::~TMemo() = default;

TextBox& TMemo::Box() const
{
    return native_->Box().Box();
}

void TMemo::Apply()
{
    native_->Apply(*this);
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
    gtk_widget_grab_focus(native_->view);
}

bool TMemo::Focused() const
{
    return gtk_widget_has_focus(native_->view);
}
