#include "FormNative.h"
#include "MemoNative.h"
#include "Wide.h"
#include "forms/Geometry.h"

#include <string>
#include <utility>

namespace
{

constexpr wchar_t FormClass[] = L"KelvornForm";

TForm* FormOf(HWND window)
{
    return reinterpret_cast<TForm*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

// A dialog frame's system menu holds only Move and Close, whatever else the system put in it.
void TrimSystemMenu(HWND window)
{
    HMENU menu = GetSystemMenu(window, FALSE);
    for (int i = GetMenuItemCount(menu) - 1; i >= 0; --i)
    {
        const UINT command = GetMenuItemID(menu, i) & 0xFFF0;
        if (command != SC_MOVE && command != SC_CLOSE)
            DeleteMenu(menu, static_cast<UINT>(i), MF_BYPOSITION);
    }
    InsertMenuW(menu, SC_CLOSE, MF_BYCOMMAND | MF_SEPARATOR, 0, nullptr);
}

LRESULT ColorOfMemo(HWND control, HDC dc)
{
    TMemo* memo = MemoOf(control);
    if (memo == nullptr)
        return 0;
    const int brush = memo->Color() == TColor::clBtnFace ? COLOR_BTNFACE : COLOR_WINDOW;
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(brush));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(brush));
}

void FocusLastControl(HWND window, HWND lastFocus)
{
    if (lastFocus == nullptr || !IsChild(window, lastFocus))
        lastFocus = GetNextDlgTabItem(window, nullptr, FALSE);
    if (lastFocus != nullptr)
        SetFocus(lastFocus);
}

LRESULT CALLBACK FormProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    TForm* form = FormOf(window);
    if (form == nullptr)
        return DefWindowProcW(window, message, wParam, lParam);
    switch (message)
    {
    case WM_COMMAND:
        if (HIWORD(wParam) == EN_CHANGE)
            if (TMemo* memo = MemoOf(reinterpret_cast<HWND>(lParam)))
                memo->Change();
        return 0;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
        if (const LRESULT brush =
                ColorOfMemo(reinterpret_cast<HWND>(lParam), reinterpret_cast<HDC>(wParam)))
            return brush;
        break;
    case WM_ACTIVATE:
        // Like a dialog, the window gives the focus back to the control that had it when the
        // user returns to it, from another window or from a message box.
        if (LOWORD(wParam) == WA_INACTIVE)
        {
            if (IsChild(window, GetFocus()))
                form->NativeWindow().lastFocus = GetFocus();
        }
        else
        {
            FocusLastControl(window, form->NativeWindow().lastFocus);
        }
        return 0;
    case WM_SETFOCUS:
        FocusLastControl(window, form->NativeWindow().lastFocus);
        return 0;
    case WM_SIZE:
        if (wParam != SIZE_MINIMIZED)
            form->ClientResized(LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_CLOSE:
        form->Close();
        return 0;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void RegisterFormClass()
{
    static const bool registered = []
    {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = FormProcedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        // No icon: a dialog frame shows none, and the shell shows the executable's own
        // MAINICON for the window's task bar button.
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
        windowClass.lpszClassName = FormClass;
        return RegisterClassExW(&windowClass) != 0;
    }();
    (void)registered;
}

constexpr DWORD DialogStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD DialogExStyle =
    WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_CONTROLPARENT | WS_EX_APPWINDOW;

} // namespace

bool IsFormWindow(HWND window)
{
    wchar_t name[32];
    return GetClassNameW(window, name, 32) > 0 && lstrcmpW(name, FormClass) == 0;
}

// The system's dialog manager is not used for this: it selects all of an edit control's text
// when Tab enters it, and it puts a multi-line edit control into a dialog mode in which Escape
// closes the window. A form's boxes keep every other key, Escape and Enter included.
bool HandleDialogKey(const MSG& message)
{
    if (message.message != WM_KEYDOWN || message.wParam != VK_TAB || GetKeyState(VK_CONTROL) < 0 ||
        GetKeyState(VK_MENU) < 0)
        return false;
    const HWND form = GetAncestor(message.hwnd, GA_ROOT);
    if (form == nullptr || form == message.hwnd || !IsFormWindow(form))
        return false;
    if (const TMemo* memo = MemoOf(message.hwnd); memo != nullptr && memo->WantTabs())
        return false;
    if (HWND next = GetNextDlgTabItem(form, message.hwnd, GetKeyState(VK_SHIFT) < 0))
        SetFocus(next);
    return true;
}

TForm::Native::Native(TForm& owner)
{
    RegisterFormClass();
    window = CreateWindowExW(DialogExStyle, FormClass, L"", DialogStyle, 0, 0, 0, 0, nullptr,
                             nullptr, GetModuleHandleW(nullptr), nullptr);
    if (window == nullptr)
        throw std::runtime_error("Cannot create the window (error " +
                                 std::to_string(GetLastError()) + ")");
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&owner));
    TrimSystemMenu(window);
}

TForm::Native::~Native()
{
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    DestroyWindow(window);
}

TForm::TForm(TComponent* Owner) : TComponent(Owner), native_(std::make_unique<Native>(*this)) {}

TForm::~TForm()
{
    // The controls' windows are children of the form's: they go first.
    DestroyComponents();
}

void TForm::SetCaption(std::u16string caption)
{
    caption_ = std::move(caption);
    SetWindowTextW(native_->window, WideOf(caption_));
}

int TForm::ApplyFont()
{
    // The layout's font height is for 96 pixels per inch; the screen may have more.
    HDC screen = GetDC(nullptr);
    const int pixelsPerInch = GetDeviceCaps(screen, LOGPIXELSY);
    const int height = MulDiv(font_.Height, pixelsPerInch, designPixelsPerInch_);
    const std::wstring face = WideFromUtf8(font_.Name);
    native_->font.reset(CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                                    DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                    DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face.c_str()));
    HGDIOBJ previous = SelectObject(screen, native_->font.get());
    SIZE zero{};
    GetTextExtentPoint32W(screen, L"0", 1, &zero);
    SelectObject(screen, previous);
    ReleaseDC(nullptr, screen);

    SendMessageW(native_->window, WM_SETFONT, reinterpret_cast<WPARAM>(native_->font.get()), FALSE);
    for (TControl* control : controls_)
        if (auto* memo = dynamic_cast<TMemo*>(control))
            SendMessageW(memo->NativeControl().edit, WM_SETFONT,
                         reinterpret_cast<WPARAM>(native_->font.get()), FALSE);
    return zero.cy;
}

void TForm::SetClientSize(int width, int height)
{
    RECT frame{0, 0, width, height};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongW(native_->window, GWL_STYLE)),
                       FALSE, static_cast<DWORD>(GetWindowLongW(native_->window, GWL_EXSTYLE)));
    SetWindowPos(native_->window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

namespace
{

int ShowCommandOf(TWindowState state)
{
    switch (state)
    {
    case TWindowState::wsMinimized:
        return SW_SHOWMINNOACTIVE;
    case TWindowState::wsMaximized:
        return SW_SHOWMAXIMIZED;
    case TWindowState::wsNormal:
        break;
    }
    return SW_SHOWNORMAL;
}

// The top-left corner the layout asks for, in screen coordinates.
TPoint PlacedOrigin(TPosition position, TPoint designed, HWND window)
{
    if (position != TPosition::poDesktopCenter)
        return designed;
    RECT outer;
    GetWindowRect(window, &outer);
    // The virtual screen: the rectangle that spans all monitors.
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    const TRect desktop{left, top, left + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                        top + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    return DesktopCenteredOrigin(desktop, outer.right - outer.left, outer.bottom - outer.top);
}

} // namespace

void TForm::Show()
{
    const HWND window = native_->window;
    if (!std::exchange(native_->placed, true))
    {
        const TPoint origin = PlacedOrigin(position_, {designLeft_, designTop_}, window);
        SetWindowPos(window, nullptr, origin.X, origin.Y, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        // The normal position goes with the state, so that a maximised or minimised start still
        // restores to this place. It is read back from the window rather than made from the
        // origin: a placement is in workspace coordinates, whose origin Windows' documentation
        // puts at the top-left corner of the work area, the part of the screen that the taskbar
        // and other application bars leave, while Wine takes them for screen coordinates. Read
        // back, it means to each system where the window stands.
        WINDOWPLACEMENT placement{};
        placement.length = sizeof placement;
        GetWindowPlacement(window, &placement);
        placement.showCmd = static_cast<UINT>(ShowCommandOf(windowState_));
        SetWindowPlacement(window, &placement);
    }
    else
    {
        ShowWindow(window, SW_SHOW);
    }
    if (windowState_ == TWindowState::wsMinimized)
        return;
    SetForegroundWindow(window);
    if (!IsChild(window, GetFocus()))
        FocusLastControl(window, native_->lastFocus);
}

void TForm::Close()
{
    ShowWindow(native_->window, SW_HIDE);
    if (Application->MainForm() == this)
        PostQuitMessage(0);
}
