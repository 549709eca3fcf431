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

// A flag raised while it lives.
class Raised
{
public:
    explicit Raised(bool& flag) : flag_(flag) { flag_ = true; }
    ~Raised() { flag_ = false; }
    Raised(const Raised&) = delete;
    Raised& operator=(const Raised&) = delete;

private:
    bool& flag_;
};

// BeginPaint hides the caret and EndPaint shows it again, and with it the blink that wakes
// the thread: a paint that fails half-way must still end.
class PaintScope
{
public:
    explicit PaintScope(HWND window) : window_(window), dc_(BeginPaint(window, &paint_)) {}
    ~PaintScope() { EndPaint(window_, &paint_); }
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;

    HDC Dc() const { return dc_; }
    const RECT& Dirty() const { return paint_.rcPaint; }

private:
    HWND window_;
    PAINTSTRUCT paint_{};
    HDC dc_;
};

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
    {EM_GETTHUMB, &TextBoxWin::OnGetThumb},
    {WM_PRINT, &TextBoxWin::OnPrint},
    {WM_PRINTCLIENT, &TextBoxWin::OnPrintClient},
    {WM_SYSKEYDOWN, &TextBoxWin::OnSystemKeyDown},
    {WM_SYSCHAR, &TextBoxWin::OnSystemKeyDown},
    {EM_SETIMESTATUS, &TextBoxWin::OnInputMethodStatus},
    {EM_GETIMESTATUS, &TextBoxWin::OnInputMethodStatus},
    {EM_SETMARGINS, &TextBoxWin::OnSetMargins},
    {EM_SETRECT, &TextBoxWin::OnSetRectangle},
    {EM_SETRECTNP, &TextBoxWin::OnSetRectangle},
    {EM_SETTABSTOPS, &TextBoxWin::OnSetTabStops},
    {EM_SETWORDBREAKPROC, &TextBoxWin::OnSetWordBreakProcedure},
    {EM_GETWORDBREAKPROC, &TextBoxWin::OnGetWordBreakProcedure},
    {EM_FMTLINES, &TextBoxWin::OnFormatLines},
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

// As the edit control, a window's new text starts the box afresh, at the top; the memo's own
// refresh keeps its place (TMemo::SetText).
LRESULT TextBoxWin::OnSetText(UINT, WPARAM, LPARAM lParam)
{
    box_.SetText(lParam != 0 ? std::u16string(reinterpret_cast<const char16_t*>(lParam))
                             : std::u16string(),
                 NewTextView::FromStart);
    return TRUE;
}

LRESULT TextBoxWin::OnGetTextLength(UINT, WPARAM, LPARAM)
{
    return static_cast<LRESULT>(softLineBreaks_ ? box_.Layout().WithSoftLineBreaks().size()
                                                : Text().size());
}

LRESULT TextBoxWin::OnGetText(UINT, WPARAM wParam, LPARAM lParam)
{
    if (wParam == 0)
        return 0;
    const std::u16string formatted =
        softLineBreaks_ ? box_.Layout().WithSoftLineBreaks() : std::u16string();
    const std::u16string& text = softLineBreaks_ ? formatted : Text();
    const std::size_t copied = std::min<std::size_t>(text.size(), wParam - 1);
    auto* out = reinterpret_cast<wchar_t*>(lParam);
    std::memcpy(out, text.data(), copied * sizeof(wchar_t));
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

// Whoever sends WM_COPY or WM_CUT reads the clipboard when it returns: the copy is made by
// then.
LRESULT TextBoxWin::OnClipboardCommand(UINT message, WPARAM, LPARAM)
{
    const Raised awaited(copyAwaited_);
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

// The style says so too, as the edit control's does; a style set otherwise changes nothing.
LRESULT TextBoxWin::OnSetReadOnly(UINT, WPARAM wParam, LPARAM)
{
    box_.SetEditable(wParam == 0);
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
    const HDC dc = GetWindowDC(window_);
    PaintBorder(dc);
    ReleaseDC(window_, dc);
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
    const PaintScope scope(window_);
    Paint(scope.Dc(), scope.Dirty());
    return 0;
}

// The window's frame as the system draws it, then the edit control's border over it, as on
// the screen; the client area comes as WM_PRINTCLIENT.
LRESULT TextBoxWin::OnPrint(UINT message, WPARAM wParam, LPARAM lParam)
{
    const LRESULT printed = Default(message, wParam, lParam);
    if ((lParam & PRF_NONCLIENT) != 0 && IsWindowVisible(window_))
        PaintBorder(reinterpret_cast<HDC>(wParam));
    return printed;
}

// Screenshots, thumbnails and magnifiers ask for the box as it is shown, on a dc of their own.
LRESULT TextBoxWin::OnPrintClient(UINT, WPARAM wParam, LPARAM)
{
    const auto dc = reinterpret_cast<HDC>(wParam);
    RECT client;
    GetClientRect(window_, &client);
    const int saved = SaveDC(dc);
    Paint(dc, client);
    RestoreDC(dc, saved);
    return 0;
}

// The parent hears when a click on the bar's arrows or beside its thumb moves the view, not of
// the thumb itself.
LRESULT TextBoxWin::OnVerticalScroll(UINT, WPARAM wParam, LPARAM)
{
    const WORD request = LOWORD(wParam);
    const bool thumb = request == SB_THUMBTRACK || request == SB_THUMBPOSITION;
    const double view = box_.View().Position();
    Scrolled(request, HIWORD(wParam));
    if (!thumb)
        NotifyIfScrolled(view);
    return 0;
}

// With Ctrl or Shift held the wheel is the parent's, as the edit control passes it on.
LRESULT TextBoxWin::OnMouseWheel(UINT message, WPARAM wParam, LPARAM lParam)
{
    if ((GET_KEYSTATE_WPARAM(wParam) & (MK_CONTROL | MK_SHIFT)) != 0)
        return Default(message, wParam, lParam);
    UINT lines = 3;
    SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    const double view = box_.View().Position();
    box_.ScrollRows(-GET_WHEEL_DELTA_WPARAM(wParam) * static_cast<long>(lines) / WHEEL_DELTA);
    NotifyIfScrolled(view);
    return 0;
}

// As a multi-line edit control answers, whatever the key and its styles: tools that tell a
// text box by its answer find one. The program's own loop moves the focus on Tab without
// asking. As documented, it wants Alt+Backspace's message too, which undoes.
LRESULT TextBoxWin::OnGetDialogCode(UINT, WPARAM, LPARAM lParam)
{
    const auto* message = reinterpret_cast<const MSG*>(lParam);
    const bool altBackspace =
        message != nullptr && message->message == WM_SYSKEYDOWN && message->wParam == VK_BACK;
    return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS | DLGC_WANTALLKEYS |
           (altBackspace ? DLGC_WANTMESSAGE : 0);
}

LRESULT TextBoxWin::OnSetFocus(UINT, WPARAM, LPARAM)
{
    CreateCaret(window_, nullptr, 1, box_.View().RowHeight());
    box_.SetFocused(true);
    PlaceCaret();
    ShowCaret(window_);
    RedrawWindow(window_, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
    Notify(EN_SETFOCUS);
    return 0;
}

// What was composed goes in, as when the user commits it.
LRESULT TextBoxWin::OnKillFocus(UINT, WPARAM, LPARAM)
{
    EndComposition();
    DestroyCaret();
    box_.SetFocused(false);
    RedrawWindow(window_, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
    Notify(EN_KILLFOCUS);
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
