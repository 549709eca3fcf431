#include "FormNative.h"
#include "MemoNative.h"
#include "SurrogatePairs.h"
#include "TextView.h"
#include "Wide.h"

#include <commctrl.h>
#include <string>
#include <utility>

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

// Posted when a composition ends: it arrives after the characters the edit control posted itself
// for the composed text.
constexpr UINT WM_COMPOSITION_SETTLED = WM_APP + 1;

LRESULT CALLBACK EditProcedure(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                               DWORD_PTR data)
{
    auto& native = *reinterpret_cast<TMemo::Native*>(data);
    switch (message)
    {
    case WM_IME_STARTCOMPOSITION:
        native.CompositionStarted();
        break;
    case WM_IME_ENDCOMPOSITION:
        native.CompositionEnded();
        break;
    case WM_KILLFOCUS:
        // A composition left behind must not hold the box's changes back.
        if (native.composition == TMemo::Native::Composition::Active)
            native.CompositionEnded();
        break;
    case WM_COMPOSITION_SETTLED:
        native.CompositionSettled();
        return 0;
    case WM_CHAR:
        if (native.TypedUnit(static_cast<wchar_t>(wParam)))
            return 0;
        break;
    case WM_KEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    {
        if (message == WM_KEYDOWN && DeletePairWhole(edit, wParam))
            return 0;
        DWORD start = 0;
        DWORD end = 0;
        SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                     reinterpret_cast<LPARAM>(&end));
        const LRESULT handled = DefSubclassProc(edit, message, wParam, lParam);
        StepOutOfPair(edit, message == WM_KEYDOWN && wParam == VK_RIGHT, start, end);
        return handled;
    }
    case WM_SETTEXT:
    {
        // A multi-line edit control reports no change for a text set as a whole, which is how
        // another program or an assistive tool writes the box.
        const LRESULT set = DefSubclassProc(edit, message, wParam, lParam);
        if (set)
            native.TextChanged();
        return set;
    }
    case WM_NCDESTROY:
        RemoveWindowSubclass(edit, EditProcedure, 0);
        break;
    default:
        break;
    }
    return DefSubclassProc(edit, message, wParam, lParam);
}

} // namespace

TMemo::Native::Native(TMemo& memo) : owner(memo)
{
    Restyle();
}

TMemo::Native::~Native()
{
    DestroyWindow(edit);
}

void TMemo::Native::Restyle()
{
    const DWORD newStyle = StyleOf(owner);
    const DWORD newExStyle = owner.BorderStyle() == TBorderStyle::bsSingle ? WS_EX_CLIENTEDGE : 0;
    const bool view = WantsView();
    if (edit != nullptr && newStyle == style && newExStyle == exStyle && view == isView)
        return;
    style = newStyle;
    exStyle = newExStyle;
    isView = view;

    const HWND parent = owner.Parent().NativeWindow().window;
    const TRect& bounds = owner.Bounds();
    const HWND created = CreateWindowExW(
        exStyle, view ? TextView::ClassName() : L"EDIT", L"", style, bounds.Left, bounds.Top,
        bounds.Width(), bounds.Height(), parent, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (created == nullptr)
        throw std::runtime_error("Cannot create the text box (error " +
                                 std::to_string(GetLastError()) + ")");
    // The edit control's own limit would cut a long paste short.
    SendMessageW(created, EM_SETLIMITTEXT, 0, 0);
    SendMessageW(created, EM_SETREADONLY, owner.ReadOnly(), 0);
    if (edit != nullptr)
    {
        SendMessageW(created, WM_SETFONT, SendMessageW(edit, WM_GETFONT, 0, 0), FALSE);
        SetWindowTextW(created, WideOf(WindowText(edit)));
        DWORD start = 0;
        DWORD end = 0;
        SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                     reinterpret_cast<LPARAM>(&end));
        SendMessageW(created, EM_SETSEL, start, end);
        // Keep the place in the tab order, which is the order of the child windows.
        SetWindowPos(created, edit, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        SetWindowLongPtrW(edit, GWLP_USERDATA, 0);
        DestroyWindow(edit);
    }
    edit = created;
    SetWindowLongPtrW(edit, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&owner));
    composition = Composition::None;
    changedWhileComposing = false;
    pendingHighSurrogate = L'\0';
    if (!isView)
        SetWindowSubclass(edit, EditProcedure, 0, reinterpret_cast<DWORD_PTR>(this));
}

// A character beyond the Basic Multilingual Plane comes as two WM_CHARs. The edit control would
// take each half as a character of its own: a change, and an undo step, with half a character
// in the text. The first half waits for the second, and both go in as one.
bool TMemo::Native::TypedUnit(wchar_t unit)
{
    if ((GetWindowLongW(edit, GWL_STYLE) & ES_READONLY) != 0)
        return false;
    const wchar_t high = std::exchange(pendingHighSurrogate, L'\0');
    if (IS_HIGH_SURROGATE(unit))
    {
        if (high != L'\0')
            DefSubclassProc(edit, WM_CHAR, high, 0);
        pendingHighSurrogate = unit;
        return true;
    }
    if (high == L'\0')
        return false;
    if (!IS_LOW_SURROGATE(unit))
    {
        DefSubclassProc(edit, WM_CHAR, high, 0);
        return false;
    }
    const wchar_t pair[] = {high, unit, L'\0'};
    SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(pair));
    return true;
}

void TMemo::Native::TextChanged()
{
    if (composition == Composition::None)
        owner.Change();
    else
        changedWhileComposing = true;
}

void TMemo::Native::CompositionStarted()
{
    composition = Composition::Active;
}

void TMemo::Native::CompositionEnded()
{
    composition = Composition::Ending;
    PostMessageW(edit, WM_COMPOSITION_SETTLED, 0, 0);
}

void TMemo::Native::CompositionSettled()
{
    // A new composition may have begun meanwhile; it reports when it ends.
    if (composition != Composition::Ending)
        return;
    composition = Composition::None;
    if (changedWhileComposing)
    {
        changedWhileComposing = false;
        owner.Change();
    }
}

TMemo::TMemo(TComponent* Owner, TForm& Parent)
    : TControl(Owner, Parent), native_(std::make_unique<Native>(*this))
{
    Parent.InsertControl(*this);
}

TMemo::~TMemo() = default;

std::u16string TMemo::Text() const
{
    return WindowText(native_->edit);
}

void TMemo::SetText(std::u16string text)
{
    // The view compares and keeps the text itself, without a copy through the window text.
    if (native_->isView)
        return TextView::Of(native_->edit)->SetText(std::move(text));
    if (text == Text())
        return;
    SetWindowTextW(native_->edit, WideOf(text));
}

void TMemo::Append(std::u16string_view text)
{
    const std::u16string terminated(text);
    SendMessageW(native_->edit, EM_SETSEL, GetWindowTextLengthW(native_->edit), -1);
    SendMessageW(native_->edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(WideOf(terminated)));
}

void TMemo::SetReadOnly(bool readOnly)
{
    readOnly_ = readOnly;
    native_->Restyle();
    SendMessageW(native_->edit, EM_SETREADONLY, readOnly, 0);
}

void TMemo::SetScrollBars(TScrollStyle scrollBars)
{
    scrollBars_ = scrollBars;
    native_->Restyle();
}

void TMemo::SetWordWrap(bool wordWrap)
{
    wordWrap_ = wordWrap;
    native_->Restyle();
}

void TMemo::SetWantReturns(bool wantReturns)
{
    wantReturns_ = wantReturns;
    native_->Restyle();
}

void TMemo::SetWantTabs(bool wantTabs)
{
    wantTabs_ = wantTabs;
}

void TMemo::SetHideSelection(bool hideSelection)
{
    hideSelection_ = hideSelection;
    native_->Restyle();
}

void TMemo::SetTabStop(bool tabStop)
{
    tabStop_ = tabStop;
    native_->Restyle();
}

void TMemo::SetColor(TColor color)
{
    color_ = color;
    InvalidateRect(native_->edit, nullptr, TRUE);
}

void TMemo::SetBorderStyle(TBorderStyle borderStyle)
{
    borderStyle_ = borderStyle;
    native_->Restyle();
}

int TMemo::SelStart() const
{
    DWORD start = 0;
    SendMessageW(native_->edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
    return static_cast<int>(start);
}

int TMemo::SelLength() const
{
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(native_->edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    return static_cast<int>(end - start);
}

void TMemo::SetSelection(int start, int length)
{
    SendMessageW(native_->edit, EM_SETSEL, start, start + length);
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
