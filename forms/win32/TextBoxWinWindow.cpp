// The window side of the box: its class, and the messages of a multi-line edit control that
// it answers, each to a handler of its own.

#include "TextBoxWin.h"
#include "TextBoxWinAccessible.h"
#include "TextBoxWinAutomation.h"
#include "forms/Guarded.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <windowsx.h>

namespace
{

constexpr wchar_t ViewClass[] = L"KelvornTextView";

LRESULT CALLBACK ViewProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE)
    {
        // The window owns its box from here until WM_NCDESTROY.
        SetWindowLongPtrW(window, 0, reinterpret_cast<LONG_PTR>(new TextBoxWin(window)));
        return DefWindowProcW(window, message, wParam, lParam);
    }
    TextBoxWin* box = TextBoxWin::Of(window);
    if (box == nullptr)
        return DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_NCDESTROY)
    {
        SetWindowLongPtrW(window, 0, 0);
        delete box;
        return DefWindowProcW(window, message, wParam, lParam);
    }
    // A paint that failed has still ended, its region validated, so that it is not asked for,
    // and reported, again and again.
    LRESULT result = 0;
    const auto handle = [&] { result = box->Handle(message, wParam, lParam); };
    if (message == WM_PAINT)
        Quietly(handle);
    else
        Reporting(handle);
    return result;
}

} // namespace

const wchar_t* TextBoxWin::ClassName()
{
    static const bool registered = []
    {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.style = CS_DBLCLKS;
        windowClass.lpfnWndProc = ViewProcedure;
        windowClass.cbWndExtra = sizeof(TextBoxWin*);
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hCursor = LoadCursorW(nullptr, IDC_IBEAM);
        windowClass.lpszClassName = ViewClass;
        return RegisterClassExW(&windowClass) != 0;
    }();
    (void)registered;
    return ViewClass;
}

TextBoxWin* TextBoxWin::Of(HWND window)
{
    return reinterpret_cast<TextBoxWin*>(GetWindowLongPtrW(window, 0));
}

const TextBoxWin::MessageHandler TextBoxWin::Handlers[] = {
    {WM_SETTEXT, &TextBoxWin::OnSetText},
    {WM_GETTEXTLENGTH, &TextBoxWin::OnGetTextLength},
    {WM_GETTEXT, &TextBoxWin::OnGetText},
    {EM_GETSEL, &TextBoxWin::OnGetSelection},
    {EM_SETSEL, &TextBoxWin::OnSetSelection},
    {EM_REPLACESEL, &TextBoxWin::OnReplaceSelection},
    {WM_UNDO, &TextBoxWin::OnUndo},
    {EM_UNDO, &TextBoxWin::OnUndo},
    {EM_CANUNDO, &TextBoxWin::OnCanUndo},
    {EM_EMPTYUNDOBUFFER, &TextBoxWin::OnEmptyUndoBuffer},
    {WM_COPY, &TextBoxWin::OnClipboardCommand},
    {WM_CUT, &TextBoxWin::OnClipboardCommand},
    {WM_PASTE, &TextBoxWin::OnClipboardCommand},
    {WM_CLEAR, &TextBoxWin::OnClipboardCommand},
    {WM_GETOBJECT, &TextBoxWin::OnGetObject},
    {EM_POSFROMCHAR, &TextBoxWin::OnPositionFromCharacter},
    {EM_SCROLLCARET, &TextBoxWin::OnScrollCaret},
    {EM_SETREADONLY, &TextBoxWin::OnSetReadOnly},
    {EM_SETLIMITTEXT, &TextBoxWin::OnSetLimit},
    {EM_GETLIMITTEXT, &TextBoxWin::OnGetLimit},
    {WM_SETFONT, &TextBoxWin::OnSetFont},
    {WM_GETFONT, &TextBoxWin::OnGetFont},
    {WM_SIZE, &TextBoxWin::OnSize},
    {WM_STYLECHANGED, &TextBoxWin::OnStyleChanged},
    {WM_DESTROY, &TextBoxWin::OnDestroy},
    {WM_ERASEBKGND, &TextBoxWin::OnEraseBackground},
    {WM_NCPAINT, &TextBoxWin::OnNonClientPaint},
    {WM_THEMECHANGED, &TextBoxWin::OnThemeChanged},
    {WM_PAINT, &TextBoxWin::OnPaint},
    {WM_VSCROLL, &TextBoxWin::OnVerticalScroll},
    {WM_MOUSEWHEEL, &TextBoxWin::OnMouseWheel},
    {WM_GETDLGCODE, &TextBoxWin::OnGetDialogCode},
    {WM_KEYDOWN, &TextBoxWin::OnKeyDown},
    {WM_CHAR, &TextBoxWin::OnCharacter},
    {WM_LBUTTONDOWN, &TextBoxWin::OnButtonDown},
    {WM_LBUTTONDBLCLK, &TextBoxWin::OnButtonDown},
    {WM_MOUSEMOVE, &TextBoxWin::OnMouseMove},
    {WM_LBUTTONUP, &TextBoxWin::OnButtonUp},
    {WM_CAPTURECHANGED, &TextBoxWin::OnCaptureChanged},
    {WM_CONTEXTMENU, &TextBoxWin::OnContextMenu},
    {WM_SETFOCUS, &TextBoxWin::OnSetFocus},
    {WM_KILLFOCUS, &TextBoxWin::OnKillFocus},
    {WM_IME_SETCONTEXT, &TextBoxWin::OnInputMethod},
    {WM_IME_STARTCOMPOSITION, &TextBoxWin::OnInputMethod},
    {WM_IME_COMPOSITION, &TextBoxWin::OnInputMethod},
    {WM_IME_ENDCOMPOSITION, &TextBoxWin::OnInputMethod},
    {WM_IME_REQUEST, &TextBoxWin::OnInputMethod},
    {EM_LINEINDEX, &TextBoxWin::OnLineIndex},
    {EM_LINEFROMCHAR, &TextBoxWin::OnLineFromCharacter},
    {EM_LINELENGTH, &TextBoxWin::OnLineLength},
    {EM_GETLINE, &TextBoxWin::OnGetLine},
    {EM_GETLINECOUNT, &TextBoxWin::OnGetLineCount},
    {EM_GETFIRSTVISIBLELINE, &TextBoxWin::OnGetFirstVisibleLine},
    {EM_GETMODIFY, &TextBoxWin::OnGetModify},
    {EM_SETMODIFY, &TextBoxWin::OnSetModify},
    {EM_GETRECT, &TextBoxWin::OnGetRectangle},
    {EM_GETMARGINS, &TextBoxWin::OnGetMargins},
    {EM_CHARFROMPOS, &TextBoxWin::OnCharacterFromPosition},
    {EM_LINESCROLL, &TextBoxWin::OnLineScroll},
    {EM_SCROLL, &TextBoxWin::OnScroll},
};

LRESULT TextBoxWin::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    for (const MessageHandler& entry : Handlers)
        if (entry.message == message)
            return (this->*entry.handler)(message, wParam, lParam);
    return Default(message, wParam, lParam);
}

LRESULT TextBoxWin::Default(UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window_, message, wParam, lParam);
}

LRESULT TextBoxWin::OnSetText(UINT, WPARAM, LPARAM lParam)
{
    box_.SetText(lParam != 0 ? std::u16string(reinterpret_cast<const char16_t*>(lParam))
                             : std::u16string());
    return TRUE;
}

LRESULT TextBoxWin::OnGetTextLength(UINT, WPARAM, LPARAM)
{
    return static_cast<LRESULT>(Text().size());
}

LRESULT TextBoxWin::OnGetText(UINT, WPARAM wParam, LPARAM lParam)
{
    if (wParam == 0)
        return 0;
    const std::size_t copied = std::min<std::size_t>(Text().size(), wParam - 1);
    auto* out = reinterpret_cast<wchar_t*>(lParam);
    std::memcpy(out, Text().data(), copied * sizeof(wchar_t));
    out[copied] = L'\0';
    return static_cast<LRESULT>(copied);
}

LRESULT TextBoxWin::OnGetSelection(UINT, WPARAM wParam, LPARAM lParam)
{
    const auto start = static_cast<DWORD>(box_.Selection().Start());
    const auto end = static_cast<DWORD>(box_.Selection().End());
    if (wParam != 0)
        *reinterpret_cast<DWORD*>(wParam) = start;
    if (lParam != 0)
        *reinterpret_cast<DWORD*>(lParam) = end;
    return MAKELRESULT(std::min<DWORD>(start, 0xFFFF), std::min<DWORD>(end, 0xFFFF));
}

// As the edit control: -1 as the start keeps the caret and selects nothing, -1 as the end
// means the end of the text.
LRESULT TextBoxWin::OnSetSelection(UINT, WPARAM wParam, LPARAM lParam)
{
    const auto start = static_cast<long long>(static_cast<int>(wParam));
    const auto end = static_cast<long long>(static_cast<int>(lParam));
    const std::size_t caret = box_.Selection().Caret().index;
    if (start < 0)
        box_.Select(caret, caret);
    else
        box_.Select(static_cast<std::size_t>(start),
                    end < 0 ? Text().size() : static_cast<std::size_t>(end));
    return TRUE;
}

// As the edit control: read-only or not, and undoable when wParam says so.
LRESULT TextBoxWin::OnReplaceSelection(UINT, WPARAM wParam, LPARAM lParam)
{
    box_.ReplaceSelection(reinterpret_cast<const char16_t*>(lParam), wParam != 0);
    return 0;
}

LRESULT TextBoxWin::OnUndo(UINT, WPARAM, LPARAM)
{
    if (!Editable() || !box_.CanUndo())
        return FALSE;
    box_.Run(BoxCommand::Undo);
    return TRUE;
}

LRESULT TextBoxWin::OnCanUndo(UINT, WPARAM, LPARAM)
{
    return box_.CanUndo();
}

LRESULT TextBoxWin::OnEmptyUndoBuffer(UINT, WPARAM, LPARAM)
{
    box_.ForgetHistory();
    return 0;
}

LRESULT TextBoxWin::OnClipboardCommand(UINT message, WPARAM, LPARAM)
{
    switch (message)
    {
    case WM_COPY:
        box_.Run(BoxCommand::Copy);
        break;
    case WM_CUT:
        box_.Run(BoxCommand::Cut);
        break;
    case WM_PASTE:
        box_.Run(BoxCommand::Paste);
        break;
    default:
        box_.Run(BoxCommand::DeleteSelection);
        break;
    }
    return 0;
}

// The object id is a DWORD; on 64-bit Windows lParam would carry its sign further.
LRESULT TextBoxWin::OnGetObject(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (static_cast<DWORD>(lParam) == static_cast<DWORD>(OBJID_CLIENT))
        if (const LRESULT accessible = AccessibleObjectOfView(window_, wParam))
            return accessible;
    if (static_cast<DWORD>(lParam) == static_cast<DWORD>(Automation::RootObjectId))
        if (const LRESULT element = AutomationObjectOfView(window_, wParam, lParam))
            return element;
    return Default(message, wParam, lParam);
}

// As the edit control: the character's top left in client coordinates, -1 past the last
// character, and the row's left for the units of a line break after its first.
LRESULT TextBoxWin::OnPositionFromCharacter(UINT, WPARAM wParam, LPARAM)
{
    if (wParam >= Text().size())
        return -1;
    const TextPosition position{static_cast<std::size_t>(wParam)};
    const std::size_t row = box_.Layout().RowOf(position);
    const int x = position.index > box_.Layout().Row(row).end ? 0 : XOf(row, position);
    const double top = box_.View().RowTop(row);
    return MAKELRESULT(static_cast<short>(x + inset_.left),
                       static_cast<short>(inset_.top + static_cast<int>(top)));
}

LRESULT TextBoxWin::OnScrollCaret(UINT, WPARAM, LPARAM)
{
    box_.ShowCaret();
    return TRUE;
}

LRESULT TextBoxWin::OnSetReadOnly(UINT, WPARAM wParam, LPARAM)
{
    const LONG style = GetWindowLongW(window_, GWL_STYLE);
    SetWindowLongW(window_, GWL_STYLE, wParam != 0 ? style | ES_READONLY : style & ~ES_READONLY);
    NotifyWinEvent(EVENT_OBJECT_STATECHANGE, window_, OBJID_CLIENT, CHILDID_SELF);
    RedrawWindow(window_, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
    return TRUE;
}

// As the edit control keeps it, in 32 bits: 0 lifts it as far as they go.
LRESULT TextBoxWin::OnSetLimit(UINT, WPARAM wParam, LPARAM)
{
    box_.SetLimit(static_cast<UINT>(wParam) != 0 ? static_cast<UINT>(wParam) : UINT_MAX);
    return 0;
}

LRESULT TextBoxWin::OnGetLimit(UINT, WPARAM, LPARAM)
{
    return static_cast<LRESULT>(box_.Limit());
}

LRESULT TextBoxWin::OnSetFont(UINT, WPARAM wParam, LPARAM lParam)
{
    FontChanged(reinterpret_cast<HFONT>(wParam));
    if (LOWORD(lParam) != 0)
        Redraw();
    return 0;
}

LRESULT TextBoxWin::OnGetFont(UINT, WPARAM, LPARAM)
{
    return reinterpret_cast<LRESULT>(font_);
}

LRESULT TextBoxWin::OnSize(UINT, WPARAM, LPARAM)
{
    Resized();
    return 0;
}

LRESULT TextBoxWin::OnStyleChanged(UINT, WPARAM, LPARAM)
{
    TakeStyles();
    return 0;
}

LRESULT TextBoxWin::OnDestroy(UINT message, WPARAM wParam, LPARAM lParam)
{
    ReleaseAutomationClients(window_);
    return Default(message, wParam, lParam);
}

LRESULT TextBoxWin::OnEraseBackground(UINT, WPARAM, LPARAM)
{
    return TRUE;
}

LRESULT TextBoxWin::OnNonClientPaint(UINT message, WPARAM wParam, LPARAM lParam)
{
    const LRESULT painted = Default(message, wParam, lParam);
    PaintBorder();
    return painted;
}

LRESULT TextBoxWin::OnThemeChanged(UINT, WPARAM, LPARAM)
{
    if (theme_ != nullptr)
        CloseThemeData(theme_);
    theme_ = OpenThemeData(window_, L"Edit");
    RedrawWindow(window_, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
    return 0;
}

LRESULT TextBoxWin::OnPaint(UINT, WPARAM, LPARAM)
{
    Paint();
    return 0;
}

LRESULT TextBoxWin::OnVerticalScroll(UINT, WPARAM wParam, LPARAM)
{
    Scrolled(LOWORD(wParam));
    return 0;
}

LRESULT TextBoxWin::OnMouseWheel(UINT, WPARAM wParam, LPARAM)
{
    UINT lines = 3;
    SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    box_.ScrollRows(-GET_WHEEL_DELTA_WPARAM(wParam) * static_cast<long>(lines) / WHEEL_DELTA);
    return 0;
}

// As a multi-line edit control answers, whatever the key and its styles: tools that tell a
// text box by its answer find one. The program's own loop moves the focus on Tab without
// asking.
LRESULT TextBoxWin::OnGetDialogCode(UINT, WPARAM, LPARAM)
{
    return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS | DLGC_WANTALLKEYS;
}

LRESULT TextBoxWin::OnSetFocus(UINT, WPARAM, LPARAM)
{
    CreateCaret(window_, nullptr, 1, box_.View().RowHeight());
    box_.SetFocused(true);
    PlaceCaret();
    ShowCaret(window_);
    RedrawWindow(window_, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
    return 0;
}

// What was composed goes in, as when the user commits it.
LRESULT TextBoxWin::OnKillFocus(UINT, WPARAM, LPARAM)
{
    EndComposition();
    DestroyCaret();
    box_.SetFocused(false);
    RedrawWindow(window_, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
    return 0;
}

// A read-only box takes no composition: the system's default turns it into characters, which
// change nothing.
LRESULT TextBoxWin::OnInputMethod(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!Editable())
        return Default(message, wParam, lParam);
    switch (message)
    {
    case WM_IME_SETCONTEXT:
        // The input method's own window shows only its candidates.
        return Default(message, wParam, lParam & ~ISC_SHOWUICOMPOSITIONWINDOW);
    case WM_IME_STARTCOMPOSITION:
        box_.Compose({}, 0);
        PlaceInputMethod();
        return 0;
    case WM_IME_COMPOSITION:
        CompositionChanged(lParam);
        return 0;
    case WM_IME_REQUEST:
        if (wParam == IMR_QUERYCHARPOSITION)
            return CharacterPositionAsked(*reinterpret_cast<IMECHARPOSITION*>(lParam));
        return Default(message, wParam, lParam);
    default:
        box_.Compose({}, 0);
        return 0;
    }
}
