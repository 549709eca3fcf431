// The window side of the text view: its class, and the messages of a multi-line edit control
// that it answers.

#include "TextView.h"
#include "TextViewAccessible.h"
#include "TextViewAutomation.h"
#include "forms/Forms.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <windowsx.h>

namespace
{

constexpr wchar_t ViewClass[] = L"KelvornTextView";

LRESULT CALLBACK ViewProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE)
    {
        // The window owns its view from here until WM_NCDESTROY.
        SetWindowLongPtrW(window, 0, reinterpret_cast<LONG_PTR>(new TextView(window)));
        return DefWindowProcW(window, message, wParam, lParam);
    }
    TextView* view = TextView::Of(window);
    if (view == nullptr)
        return DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_NCDESTROY)
    {
        SetWindowLongPtrW(window, 0, 0);
        delete view;
        return DefWindowProcW(window, message, wParam, lParam);
    }
    // No exception may leave for the system's code: what the user asked for reports it as any
    // handler does. A paint that failed has still ended, its region validated, so that it is
    // not asked for, and reported, again and again.
    try
    {
        return view->Handle(message, wParam, lParam);
    }
    catch (...)
    {
        if (message != WM_PAINT)
            Application->HandleException(nullptr);
        return 0;
    }
}

} // namespace

const wchar_t* TextView::ClassName()
{
    static const bool registered = []
    {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.style = CS_DBLCLKS;
        windowClass.lpfnWndProc = ViewProcedure;
        windowClass.cbWndExtra = sizeof(TextView*);
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hCursor = LoadCursorW(nullptr, IDC_IBEAM);
        windowClass.lpszClassName = ViewClass;
        return RegisterClassExW(&windowClass) != 0;
    }();
    (void)registered;
    return ViewClass;
}

TextView* TextView::Of(HWND window)
{
    return reinterpret_cast<TextView*>(GetWindowLongPtrW(window, 0));
}

LRESULT TextView::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    box_.SetEditable(Editable());
    if (const std::optional<LRESULT> answer = AnswerAboutLines(message, wParam, lParam))
        return *answer;
    switch (message)
    {
    case WM_SETTEXT:
        SetText(lParam != 0 ? std::u16string(reinterpret_cast<const char16_t*>(lParam))
                            : std::u16string());
        return TRUE;
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(Text().size());
    case WM_GETTEXT:
    {
        if (wParam == 0)
            return 0;
        const std::size_t copied = std::min<std::size_t>(Text().size(), wParam - 1);
        auto* out = reinterpret_cast<wchar_t*>(lParam);
        std::memcpy(out, Text().data(), copied * sizeof(wchar_t));
        out[copied] = L'\0';
        return static_cast<LRESULT>(copied);
    }
    case EM_GETSEL:
    {
        const auto start = static_cast<DWORD>(selection_.Start());
        const auto end = static_cast<DWORD>(selection_.End());
        if (wParam != 0)
            *reinterpret_cast<DWORD*>(wParam) = start;
        if (lParam != 0)
            *reinterpret_cast<DWORD*>(lParam) = end;
        return MAKELRESULT(std::min<DWORD>(start, 0xFFFF), std::min<DWORD>(end, 0xFFFF));
    }
    case EM_SETSEL:
    {
        // As the edit control: -1 as the start keeps the caret and selects nothing, -1 as the
        // end means the end of the text.
        const auto start = static_cast<long long>(static_cast<int>(wParam));
        const auto end = static_cast<long long>(static_cast<int>(lParam));
        if (start < 0)
            Select(selection_.Caret().index, selection_.Caret().index);
        else
            Select(static_cast<std::size_t>(start),
                   end < 0 ? Text().size() : static_cast<std::size_t>(end));
        return TRUE;
    }
    case EM_REPLACESEL:
    {
        // As the edit control: read-only or not, and undoable when wParam says so.
        const std::u16string_view inserted(reinterpret_cast<const char16_t*>(lParam));
        if (wParam != 0)
        {
            box_.ReplaceSelection(inserted);
            return 0;
        }
        const std::size_t start = selection_.Start();
        const std::size_t end = start + box_.EditAsTool(start, selection_.End() - start, inserted);
        selection_.Select(end, end);
        SelectionChanged();
        return 0;
    }
    case WM_UNDO:
    case EM_UNDO:
        if (!Editable() || !CanUndo())
            return FALSE;
        box_.Run(BoxCommand::Undo);
        return TRUE;
    case EM_CANUNDO:
        return CanUndo();
    case EM_EMPTYUNDOBUFFER:
        box_.History().Clear();
        return 0;
    case WM_COPY:
        box_.Run(BoxCommand::Copy);
        return 0;
    case WM_CUT:
    case WM_PASTE:
    case WM_CLEAR:
        if (!Editable())
            return 0;
        box_.Run(message == WM_CUT     ? BoxCommand::Cut
                 : message == WM_PASTE ? BoxCommand::Paste
                                       : BoxCommand::DeleteSelection);
        return 0;
    case WM_GETOBJECT:
        // The object id is a DWORD; on 64-bit Windows lParam would carry its sign further.
        if (static_cast<DWORD>(lParam) == static_cast<DWORD>(OBJID_CLIENT))
            if (const LRESULT accessible = AccessibleObjectOfView(window_, wParam))
                return accessible;
        if (static_cast<DWORD>(lParam) == static_cast<DWORD>(Automation::RootObjectId))
            if (const LRESULT element = AutomationObjectOfView(window_, wParam, lParam))
                return element;
        break;
    case EM_POSFROMCHAR:
    {
        // As the edit control: the character's top left in client coordinates, -1 past the
        // last character, and the row's left for the units of a line break after its first.
        if (wParam >= Text().size())
            return -1;
        const TextPosition position{static_cast<std::size_t>(wParam)};
        const std::size_t shown = layout_.RowOf(position);
        const int x = position.index > layout_.Row(shown).end ? 0 : XOf(position);
        const long row = static_cast<long>(shown) - static_cast<long>(topRow_);
        return MAKELRESULT(static_cast<short>(x + inset_.left),
                           static_cast<short>(inset_.top + row * rowHeight_));
    }
    case EM_SCROLLCARET:
        ScrollToCaret();
        return TRUE;
    case EM_GETLINECOUNT:
        return static_cast<LRESULT>(layout_.RowCount());
    case EM_SETREADONLY:
    {
        const LONG style = GetWindowLongW(window_, GWL_STYLE);
        SetWindowLongW(window_, GWL_STYLE,
                       wParam != 0 ? style | ES_READONLY : style & ~ES_READONLY);
        NotifyWinEvent(EVENT_OBJECT_STATECHANGE, window_, OBJID_CLIENT, CHILDID_SELF);
        RedrawWindow(window_, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
        return TRUE;
    }
    case EM_SETLIMITTEXT:
        // As the edit control keeps it, in 32 bits: 0 lifts it as far as they go.
        box_.SetLimit(static_cast<UINT>(wParam) != 0 ? static_cast<UINT>(wParam) : UINT_MAX);
        return 0;
    case EM_GETLIMITTEXT:
        return static_cast<LRESULT>(box_.Limit());
    case WM_SETFONT:
        FontChanged(reinterpret_cast<HFONT>(wParam));
        if (LOWORD(lParam) != 0)
            InvalidateRect(window_, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(font_);
    case WM_SIZE:
        Resized();
        return 0;
    case WM_DESTROY:
        ReleaseAutomationClients(window_);
        break;
    case WM_ERASEBKGND:
        return TRUE;
    case WM_NCPAINT:
    {
        const LRESULT painted = DefWindowProcW(window_, message, wParam, lParam);
        PaintBorder();
        return painted;
    }
    case WM_THEMECHANGED:
        if (theme_ != nullptr)
            CloseThemeData(theme_);
        theme_ = OpenThemeData(window_, L"Edit");
        RedrawWindow(window_, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
        return 0;
    case WM_PAINT:
        Paint();
        return 0;
    case WM_VSCROLL:
        Scrolled(LOWORD(wParam));
        return 0;
    case WM_MOUSEWHEEL:
    {
        UINT lines = 3;
        SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
        const long rows = -GET_WHEEL_DELTA_WPARAM(wParam) * static_cast<long>(lines) / WHEEL_DELTA;
        ScrollTo(static_cast<std::size_t>(std::max(0L, static_cast<long>(topRow_) + rows)));
        return 0;
    }
    case WM_GETDLGCODE:
        // As a multi-line edit control answers, whatever the key and its styles: tools that
        // tell a text box by its answer find one. The program's own loop moves the focus on
        // Tab without asking.
        return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS | DLGC_WANTALLKEYS;
    case WM_KEYDOWN:
        if (KeyPressed(wParam))
            return 0;
        break;
    case WM_CHAR:
        CharacterTyped(static_cast<wchar_t>(wParam));
        return 0;
    case WM_LBUTTONDOWN:
        ButtonPressed(lParam, wParam, 1);
        return 0;
    case WM_LBUTTONDBLCLK:
        ButtonPressed(lParam, wParam, 2);
        return 0;
    case WM_MOUSEMOVE:
        if (box_.Dragging())
            box_.PointerMoved(PlaceAt(lParam));
        return 0;
    case WM_LBUTTONUP:
        box_.PointerReleased();
        ReleaseCapture();
        return 0;
    case WM_CAPTURECHANGED:
        box_.PointerReleased();
        return 0;
    case WM_CONTEXTMENU:
        ShowMenu(lParam);
        return 0;
    case WM_SETFOCUS:
        CreateCaret(window_, nullptr, 1, rowHeight_);
        PlaceCaret();
        ShowCaret(window_);
        RedrawWindow(window_, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
        return 0;
    // A read-only box takes no composition: the system's default turns it into characters,
    // which change nothing.
    case WM_IME_SETCONTEXT:
    case WM_IME_STARTCOMPOSITION:
    case WM_IME_COMPOSITION:
    case WM_IME_ENDCOMPOSITION:
    case WM_IME_REQUEST:
        if (Editable())
            return InputMethodMessage(message, wParam, lParam);
        break;
    case WM_KILLFOCUS:
        // What was composed goes in, as when the user commits it.
        EndComposition();
        DestroyCaret();
        RedrawWindow(window_, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}
