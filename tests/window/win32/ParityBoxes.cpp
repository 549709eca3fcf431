/*
 * Sets up a text box of TextBoxWin's class and a stock EDIT control alike, each in its own parent
 * window, so that both can be sent the same message and their answers compared. What the boxes
 * tell their parents is gathered by the parents' window procedure in one static map, keyed by box
 * handle, which the Boxes methods read and empty. Construction ends by discarding what setting up
 * caused. The free functions read a box's state through messages that both kinds answer.
 */
#include "ParityBoxes.h"

#include "WindowDriver.h"

#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <thread>

namespace Parity
{

namespace
{

struct Heard
{
    std::vector<WORD> notifications;
    int wheels = 0;
};

// Looking up a handle with operator[] creates its entry, so asking about an unknown box yields an
// empty record.
std::map<HWND, Heard>& HeardOf()
{
    static std::map<HWND, Heard> heard;
    return heard;
}

LRESULT CALLBACK Listening(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A control's notification carries its window handle in lParam; for menus and accelerators
    // that is zero.
    if (message == WM_COMMAND && lParam != 0)
        HeardOf()[reinterpret_cast<HWND>(lParam)].notifications.push_back(HIWORD(wParam));
    // A wheel message names no box, so it is counted for the box whose parent received it.
    if (message == WM_MOUSEWHEEL)
        for (auto& [box, heard] : HeardOf())
            if (GetParent(box) == window)
                ++heard.wheels;
    return DefWindowProcW(window, message, wParam, lParam);
}

ATOM ListeningClass()
{
    static const ATOM atom = []
    {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = Listening;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
        windowClass.lpszClassName = L"KelvornParityParent";
        return RegisterClassExW(&windowClass);
    }();
    return atom;
}

} // namespace

// The negative height asks for characters 11 pixels high, rather than a cell of 11.
Boxes::Boxes(DWORD style, SIZE size)
    : font_(CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                        OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH,
                        L"Tahoma"))
{
    const wchar_t* classes[] = {TextBoxWin::ClassName(), L"EDIT"};
    for (int i = 0; i < 2; ++i)
    {
        Pair& pair = boxes_[i];
        pair.parent = CreateWindowExW(0, MAKEINTATOM(ListeningClass()), L"Parity",
                                      WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40 + 20 * i, 40 + 20 * i,
                                      size.cx + 60, size.cy + 80, nullptr, nullptr,
                                      GetModuleHandleW(nullptr), nullptr);
        pair.edit = CreateWindowExW(WS_EX_CLIENTEDGE, classes[i], L"", style, 10, 10, size.cx,
                                    size.cy, pair.parent, reinterpret_cast<HMENU>(7),
                                    GetModuleHandleW(nullptr), nullptr);
        if (pair.parent == nullptr || pair.edit == nullptr)
            throw std::runtime_error("a box of the parity table could not be made");
        HeardOf()[pair.edit] = {};
        // Zero lifts the EDIT control's default limit of about 32,000 characters.
        SendMessageW(pair.edit, EM_SETLIMITTEXT, 0, 0);
        SendMessageW(pair.edit, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), TRUE);
    }
    WindowDriver::Settle();
    TakeNotifications(Ours());
    TakeNotifications(Theirs());
}

// Destroying a parent destroys its box too. The font, a member, outlasts this body and so the
// windows that use it.
Boxes::~Boxes()
{
    for (const Pair& pair : boxes_)
    {
        HeardOf().erase(pair.edit);
        DestroyWindow(pair.parent);
    }
    WindowDriver::Settle();
}

// The braces fix the order: ours answers first, then theirs. A buffer passed in lParam is shared,
// so the second answer overwrites the first.
std::pair<LRESULT, LRESULT> Boxes::Ask(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return {SendMessageW(Ours(), message, wParam, lParam),
            SendMessageW(Theirs(), message, wParam, lParam)};
}

void Boxes::SetText(const std::wstring& text) const
{
    Ask(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// Leaves the list empty, so the next call returns only what came since; the wheel count, by
// contrast, keeps running.
std::vector<WORD> Boxes::TakeNotifications(HWND box)
{
    return std::exchange(HeardOf()[box].notifications, {});
}

int Boxes::WheelsAtParent(HWND box)
{
    return HeardOf()[box].wheels;
}

void Boxes::Activate(HWND box) const
{
    const HWND window = GetParent(box);
    SetForegroundWindow(window);
    SetFocus(box);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Both conditions must hold at once: the parent in the foreground and the focus in the box.
    while (GetForegroundWindow() != window || GetFocus() != box)
    {
        if (std::chrono::steady_clock::now() > deadline)
            throw std::runtime_error("the box's window did not become active");
        WindowDriver::Settle();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    WindowDriver::Settle();
}

std::wstring TextOf(HWND box)
{
    // The length leaves out the terminating null, which WM_GETTEXT needs room for: "abc" takes 4
    // places, and the returned count of 3 trims the text again.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(box)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        SendMessageW(box, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
    return text;
}

std::pair<DWORD, DWORD> SelectionOf(HWND box)
{
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(box, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {start, end};
}

std::string Visible(std::wstring_view text)
{
    std::string shown;
    for (const wchar_t c : text)
    {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned>(c));
        shown += c >= L' ' && c < 0x7F ? std::string(1, static_cast<char>(c)) : escaped;
    }
    return shown;
}

// Wrapped rows count as lines. In a multiline box "ab\r\nc" gives 0 and 4, as the line break takes
// two places.
std::vector<LRESULT> LineStartsOf(HWND box)
{
    std::vector<LRESULT> starts;
    const LRESULT lines = SendMessageW(box, EM_GETLINECOUNT, 0, 0);
    for (LRESULT line = 0; line < lines; ++line)
        starts.push_back(SendMessageW(box, EM_LINEINDEX, static_cast<WPARAM>(line), 0));
    return starts;
}

// Changes only the calling thread's key table, which GetKeyState reads; GetAsyncKeyState does not
// see it. The high bit, 0x80, marks a key as down.
ControlHeld::ControlHeld()
{
    GetKeyboardState(before_);
    BYTE held[256];
    std::copy(std::begin(before_), std::end(before_), held);
    held[VK_CONTROL] = 0x80;
    SetKeyboardState(held);
}

ControlHeld::~ControlHeld()
{
    SetKeyboardState(before_);
}

} // namespace Parity
