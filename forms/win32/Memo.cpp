/*
 * Shows each memo as a child window of its form, running the TextView window class. Setters store
 * a property and, where it is a window style, call Restyle, which replaces the window with a new
 * one when the styles differ and carries text, font and selection over. Text is exchanged directly
 * with the TextView behind the current window, while appending and selection go through edit
 * control messages. The window handle can therefore change at any such setter and must be read
 * from native_ each time.
 */
#include "FormNative.h"
#include "MemoNative.h"
#include "TextView.h"
#include "Wide.h"
#include "forms/EscapesSource.h"

#include <commctrl.h>
#include <string>
#include <utility>

TMemo* MemoOf(HWND control)
{
    // User data is read as a TMemo only for children of our own forms, as another window may keep
    // anything there. The result is also null while Restyle is still filling a new window.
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
    // Wrapped text has no horizontal scrolling, so ssBoth with word wrap on gives a vertical bar
    // only.
    if (!memo.WordWrap())
    {
        style |= ES_AUTOHSCROLL;
        if (bars == TScrollStyle::ssHorizontal || bars == TScrollStyle::ssBoth)
            style |= WS_HSCROLL;
    }
    return style;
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
    // The first call has no window to compare and goes on to create one; later calls stop here
    // unless a style changed, which keeps the existing window.
    if (edit != nullptr && newStyle == style && newExStyle == exStyle)
        return;
    style = newStyle;
    exStyle = newExStyle;

    const HWND parent = owner.Parent().NativeWindow().window;
    const TRect& bounds = owner.Bounds();
    const HWND created = CreateWindowExW(exStyle, TextView::ClassName(), L"", style, bounds.Left,
                                         bounds.Top, bounds.Width(), bounds.Height(), parent,
                                         nullptr, GetModuleHandleW(nullptr), nullptr);
    if (created == nullptr)
        throw std::runtime_error("Cannot create the text box (error " +
                                 std::to_string(GetLastError()) + ")");
    // The box's own default limit would cut a long paste short.
    SendMessageW(created, EM_SETLIMITTEXT, 0, 0);
    SendMessageW(created, EM_SETREADONLY, owner.ReadOnly(), 0);
    if (edit != nullptr)
    {
        // The form sends its font only to windows that exist at that moment, so a replacement
        // takes it from the old window.
        SendMessageW(created, WM_SETFONT, SendMessageW(edit, WM_GETFONT, 0, 0), FALSE);
        SetWindowTextW(created, WideOf(WindowText(edit)));
        DWORD start = 0;
        DWORD end = 0;
        SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                     reinterpret_cast<LPARAM>(&end));
        SendMessageW(created, EM_SETSEL, start, end);
        // Keep the place in the tab order, which is the order of the child windows.
        SetWindowPos(created, edit, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        // From here messages sent while the old window is destroyed no longer lead to the memo.
        SetWindowLongPtrW(edit, GWLP_USERDATA, 0);
        DestroyWindow(edit);
    }
    edit = created;
    // Linked last: a change notification sent while the text was copied in finds no memo, so the
    // form does not report it as an edit.
    SetWindowLongPtrW(edit, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&owner));
}

TMemo::TMemo(TComponent* Owner, TForm& Parent)
    : TControl(Owner, Parent), native_(std::make_unique<Native>(*this))
{
    // The form reaches a memo's window through its list of controls, so the memo joins only after
    // native_ has created one.
    Parent.InsertControl(*this);
}

TMemo::~TMemo() = default;

// Read from the view and written to it directly: through the window text every refresh would
// copy the whole text once more, and Wine's GetWindowTextW twice, into memory of its own.
const std::u16string& TMemo::Text() const
{
    return TextView::Of(native_->edit)->Text();
}

void TMemo::SetText(std::u16string text)
{
    TextView::Of(native_->edit)->SetText(std::move(text));
}

void TMemo::SetText(const HexEscapes& escapes)
{
    TextView::Of(native_->edit)->SetText(EscapesSource(escapes));
}

void TMemo::Append(std::u16string_view text)
{
    // A view need not end in a null, which EM_REPLACESEL relies on to find the end of the text.
    const std::u16string terminated(text);
    // Starting at the text's length leaves an empty selection at the end, so the replacement
    // inserts there and overwrites nothing.
    SendMessageW(native_->edit, EM_SETSEL, GetWindowTextLengthW(native_->edit), -1);
    SendMessageW(native_->edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(WideOf(terminated)));
}

void TMemo::SetReadOnly(bool readOnly)
{
    readOnly_ = readOnly;
    native_->Restyle();
    // Read-only is not among the styles StyleOf compares, so an unchanged window learns of it only
    // through this message.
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
    // No window style is involved: HandleDialogKey asks the memo at each Tab key.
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
    // The form picks the colours from Color() when the control asks for them, so repainting is
    // enough.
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
    // The message takes an end position, not a length: start 5 and length 4 select from 5 to 9,
    // and SelLength gives 9 - 5 = 4 back.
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
