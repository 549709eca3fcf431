#include "FormNative.h"
#include "MemoNative.h"

#include <string>

TMemo* MemoOf(HWND control)
{
    if (control == nullptr || !IsFormWindow(GetParent(control)))
        return nullptr;
    return reinterpret_cast<TMemo*>(GetWindowLongPtrW(control, GWLP_USERDATA));
}

namespace
{

DWORD StyleOf(const TMemo& memo)
{
    DWORD style = WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOVSCROLL;
    if (memo.WantReturns())
        style |= ES_WANTRETURN;
    if (!memo.HideSelection())
        style |= ES_NOHIDESEL;
    if (memo.TabStop())
        style |= WS_TABSTOP;
    if (memo.ReadOnly())
        style |= ES_READONLY;
    const TScrollStyle bars = memo.ScrollBars();
    if (bars == TScrollStyle::ssVertical || bars == TScrollStyle::ssBoth)
        style |= WS_VSCROLL;
    if (!memo.WordWrap())
    {
        style |= ES_AUTOHSCROLL;
        if (bars == TScrollStyle::ssHorizontal || bars == TScrollStyle::ssBoth)
            style |= WS_HSCROLL;
    }
    return style;
}

DWORD ExtendedStyleOf(const TMemo& memo)
{
    return memo.BorderStyle() == TBorderStyle::bsSingle ? WS_EX_CLIENTEDGE : 0;
}

} // namespace

TMemo::Native::Native(TMemo& owner)
{
    const TRect& bounds = owner.Bounds();
    edit = CreateWindowExW(ExtendedStyleOf(owner), TextBoxWin::ClassName(), L"", StyleOf(owner),
                           bounds.Left, bounds.Top, bounds.Width(), bounds.Height(),
                           owner.Parent().NativeWindow().window, nullptr, GetModuleHandleW(nullptr),
                           nullptr);
    if (edit == nullptr)
        throw std::runtime_error("Cannot create the text box (error " +
                                 std::to_string(GetLastError()) + ")");
    // The box's own default limit would cut a long paste short.
    SendMessageW(edit, EM_SETLIMITTEXT, 0, 0);
    SetWindowLongPtrW(edit, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&owner));
}

TMemo::Native::~Native()
{
    DestroyWindow(edit);
}

void TMemo::Native::Apply(const TMemo& memo)
{
    const DWORD style = StyleOf(memo);
    const DWORD extended = ExtendedStyleOf(memo);
    if (static_cast<DWORD>(GetWindowLongW(edit, GWL_STYLE)) != style ||
        static_cast<DWORD>(GetWindowLongW(edit, GWL_EXSTYLE)) != extended)
    {
        SetWindowLongW(edit, GWL_STYLE, static_cast<LONG>(style));
        SetWindowLongW(edit, GWL_EXSTYLE, static_cast<LONG>(extended));
        SetWindowPos(edit, nullptr, 0, 0, 0, 0,
                     SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // The edit control takes these styles only when it is made, or, read-only, from
    // EM_SETREADONLY; the memo's own settings go to its box.
    SendMessageW(edit, EM_SETREADONLY, memo.ReadOnly() ? TRUE : FALSE, 0);
    TextBox& box = Box().Box();
    box.SetHideSelection(memo.HideSelection());
    box.SetWordWrap(memo.WordWrap());
    box.SetWantReturns(memo.WantReturns());
    box.SetWantTabs(memo.WantTabs());
    InvalidateRect(edit, nullptr, TRUE);
}

TMemo::TMemo(TComponent* Owner, TForm& Parent)
    : TControl(Owner, Parent), native_(std::make_unique<Native>(*this))
{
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
    MoveWindow(native_->edit, bounds.Left, bounds.Top, bounds.Width(), bounds.Height(), TRUE);
}

void TMemo::SetFocus()
{
    ::SetFocus(native_->edit);
}

bool TMemo::Focused() const
{
    return GetFocus() == native_->edit;
}
