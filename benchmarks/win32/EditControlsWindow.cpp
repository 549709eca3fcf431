// The baseline of the start-up benchmark: Kelvorn's window built of two of the system's own
// edit controls where its boxes stand, the upper holding its first line, the lower that line's
// escapes, both wrapping, in the same font.

#include "FirstPaint.h"

#include <commctrl.h>

int main()
{
    // The structure carries its own size, which the call checks; the class asked for covers the
    // edit controls created below.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    windowClass.lpszClassName = L"EditControlsWindow";
    RegisterClassW(&windowClass);
    // Created without WS_VISIBLE, so nothing paints until ShowWindow, after the boxes are filled
    // and watched.
    const HWND window = CreateWindowExW(WS_EX_DLGMODALFRAME, windowClass.lpszClassName, L"Kelvorn",
                                        WS_CAPTION | WS_SYSMENU, CW_USEDEFAULT, CW_USEDEFAULT, 677,
                                        360, nullptr, nullptr, windowClass.hInstance, nullptr);
    // A negative height asks for 11 units of character height, without the internal leading a
    // positive one would include.
    const HFONT font = CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                   OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                   DEFAULT_PITCH, L"Tahoma");
    // The second text is the first in UTF-8, byte by byte: two characters of three bytes each,
    // then CR and LF, eight escapes in all. Change both together.
    const wchar_t* texts[] = {L"\u4F60\u597D\r\n", L"\\xE4\\xBD\\xA0\\xE5\\xA5\\xBD\\x0D\\x0A"};
    HWND boxes[2];
    for (int i = 0; i < 2; ++i)
    {
        // With neither WS_HSCROLL nor ES_AUTOHSCROLL, a multiline control wraps. The boxes span 8
        // to 157 and 171 to 320 vertically.
        boxes[i] = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", texts[i],
                                   WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | ES_MULTILINE |
                                       ES_AUTOVSCROLL | ES_WANTRETURN | (i == 1 ? ES_READONLY : 0),
                                   8, i == 0 ? 8 : 171, 655, 149, window, nullptr,
                                   windowClass.hInstance, nullptr);
        // The control uses the font without owning it, so the handle must stay valid while the
        // boxes exist.
        SendMessageW(boxes[i], WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    // The hook must be in place before the window is shown and messages are fetched, or the first
    // WM_PAINT would pass unseen. It sees only messages taken from the queue, so an UpdateWindow
    // here, which sends WM_PAINT directly, would bypass it.
    ReportFirstPaint(boxes[1]);
    ShowWindow(window, SW_SHOWDEFAULT);
    SetFocus(boxes[0]);
    MSG message;
    // The run normally ends inside this loop: the hook prints the figures and exits the process.
    while (GetMessageW(&message, nullptr, 0, 0) > 0)
    {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
