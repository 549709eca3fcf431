/*
 * Works forms and edit boxes as a user would, with keys, pointer, clipboard and menus. Keys and
 * pointer actions become INPUT records that go to SendInput, and Settle then pumps this thread's
 * messages until the queue stays quiet. That input lands in whichever window has the focus, so
 * Activate has to come before it. A message box or a menu holds its caller in a loop of its own,
 * so the helpers for them are armed beforehand: they store a request in a namespace-scope variable
 * and start a timer whose callback does the work inside that loop. StockBox puts a plain system
 * EDIT control beside a memo, with the same size and font, and takes the same gestures.
 */
#include "FormNative.h"
#include "MemoNative.h"
#include "Wide.h"
#include "WindowDriver.h"

#include <chrono>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>
#include <windows.h>

namespace
{

// Written by Activate before it waits; at namespace scope the waiting lambda can read it without a
// capture.
HWND activeWindow = nullptr;

struct KeyCode
{
    WORD virtualKey;
    // Keys of the extended set: the keypad's Enter is Enter with this flag.
    bool extended = false;
};

// The switch has no default, so a value outside the listed keys falls through to the throw. The
// navigation keys carry the extended flag because the same virtual keys without it mean the
// numeric keypad's versions.
KeyCode KeyCodeOf(Key key)
{
    switch (key)
    {
    case Key::Enter:
        return {VK_RETURN};
    case Key::KeypadEnter:
        return {VK_RETURN, true};
    case Key::Escape:
        return {VK_ESCAPE};
    case Key::Space:
        return {VK_SPACE};
    case Key::Tab:
        return {VK_TAB};
    case Key::Backspace:
        return {VK_BACK};
    case Key::Delete:
        return {VK_DELETE, true};
    case Key::Insert:
        return {VK_INSERT, true};
    case Key::Home:
        return {VK_HOME, true};
    case Key::End:
        return {VK_END, true};
    case Key::PageUp:
        return {VK_PRIOR, true};
    case Key::PageDown:
        return {VK_NEXT, true};
    case Key::Left:
        return {VK_LEFT, true};
    case Key::Right:
        return {VK_RIGHT, true};
    case Key::Up:
        return {VK_UP, true};
    case Key::Down:
        return {VK_DOWN, true};
    case Key::F10:
        return {VK_F10};
    case Key::Menu:
        return {VK_APPS, true};
    // The virtual key code of a letter is its capital's ASCII value, so the character literal
    // serves as the code. The key alone types a small letter; a capital needs the shift modifier.
    case Key::A:
        return {'A'};
    case Key::C:
        return {'C'};
    case Key::V:
        return {'V'};
    case Key::X:
        return {'X'};
    case Key::Y:
        return {'Y'};
    case Key::Z:
        return {'Z'};
    }
    throw std::logic_error("no such key");
}

// Makes one press or one release. The system acts on the virtual key, as the scan code flag is not
// set; the scan code goes along for receivers that look at it. Releasing the keypad's Enter,
// {VK_RETURN, true}, combines KEYEVENTF_KEYUP (2) and KEYEVENTF_EXTENDEDKEY (1) into 3.
INPUT KeyInput(KeyCode key, bool up)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key.virtualKey;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(key.virtualKey, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = (up ? KEYEVENTF_KEYUP : 0) | (key.extended ? KEYEVENTF_EXTENDEDKEY : 0);
    return input;
}

// With KEYEVENTF_UNICODE the scan code field carries a UTF-16 unit and the virtual key has to be
// zero, which the value-initialised struct provides. The character then does not depend on the
// keyboard layout.
INPUT CharacterInput(wchar_t unit, bool up)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wScan = unit;
    input.ki.dwFlags = KEYEVENTF_UNICODE | (up ? KEYEVENTF_KEYUP : 0);
    return input;
}

// Input goes through the system's queue to the focused window, as the keyboard's would.
void Send(std::vector<INPUT> inputs)
{
    // One call inserts the whole batch with no other input mixed in. The return value is the
    // number of events inserted, so a smaller one means the system refused some.
    if (SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)) != inputs.size())
        throw std::runtime_error("SendInput failed");
    WindowDriver::Settle();
}

// Pumps this thread's messages while it waits, because the conditions come true through messages
// this same thread must handle. The condition is tested before the deadline, so a change made by
// the last round still counts. A timeout after about ten seconds gives false, and the caller
// decides whether that is an error.
template <class Condition> bool WaitUntil(Condition done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        Application->ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace

void WindowDriver::Activate(TForm& form)
{
    activeWindow = form.NativeWindow().window;
    form.Show();
    // Both halves are needed: the foreground window is where the system sends keys, and the focus
    // must be on a control inside it. IsChild is false for the window itself, so a focus still on
    // the bare form does not end the wait.
    if (!WaitUntil(
            []
            { return GetForegroundWindow() == activeWindow && IsChild(activeWindow, GetFocus()); }))
        throw std::runtime_error("the window did not become active");
    Settle();
}

const bool WindowDriver::UpperBoxUndoesEveryEdit = false;
// Type sends each UTF-16 unit by itself and settles after it, so U+1F600 arrives as D83D and then,
// separately, DE00.
const bool WindowDriver::PairsComeHalfAtATime = true;

// The system reports its failures to the caller, not in a log of its own.
std::string WindowDriver::TakeToolkitComplaints()
{
    return "";
}

bool WindowDriver::IsShown(TForm& form)
{
    // Reports the visible state, not whether the user can see the window: one covered by other
    // windows still counts as shown.
    return IsWindowVisible(form.NativeWindow().window) != FALSE;
}

// Builds the whole chord as one batch, so no message is pumped here while a modifier is half
// applied. Modifiers go down first and come up in reverse: Ctrl+Shift+Z is Ctrl down, Shift down,
// Z down, Z up, Shift up, Ctrl up. Leaving out a release would keep the modifier held for later
// input.
void WindowDriver::PressKey(Key key, Modifiers modifiers)
{
    std::vector<KeyCode> held;
    if (modifiers.control)
        held.push_back({VK_CONTROL});
    if (modifiers.alt)
        held.push_back({VK_MENU});
    if (modifiers.shift)
        held.push_back({VK_SHIFT});
    std::vector<INPUT> inputs;
    for (const KeyCode modifier : held)
        inputs.push_back(KeyInput(modifier, false));
    inputs.push_back(KeyInput(KeyCodeOf(key), false));
    inputs.push_back(KeyInput(KeyCodeOf(key), true));
    for (auto modifier = held.rbegin(); modifier != held.rend(); ++modifier)
        inputs.push_back(KeyInput(*modifier, true));
    Send(std::move(inputs));
}

void WindowDriver::Type(std::u16string_view text)
{
    // Every unit is settled before the next one is sent, so the control handles them one at a
    // time. With Settle's five quiet rounds of 2 ms, that costs at least 10 ms per unit.
    for (const char16_t unit : text)
        Send({CharacterInput(static_cast<wchar_t>(unit), false),
              CharacterInput(static_cast<wchar_t>(unit), true)});
}

namespace
{

// What a program puts on the clipboard in each form: UTF-16 text, 8-bit text in the Western
// code page, or an image's bytes.
std::string ClipboardBytes(std::string_view bytes, WindowDriver::ClipboardForm form)
{
    // An image is not text, so its bytes must leave before the conversion from UTF-8 below.
    if (form == WindowDriver::ClipboardForm::Image)
        return std::string(bytes);
    const std::wstring text = WideFromUtf8(bytes);
    // The clipboard's text forms end with a null, hence the one extra unit: "ab" becomes 3 units,
    // 6 bytes.
    if (form == WindowDriver::ClipboardForm::Text)
        return std::string(reinterpret_cast<const char*>(text.c_str()),
                           (text.size() + 1) * sizeof(wchar_t));
    // The first call only measures. A length of -1 makes the count include the terminating null,
    // so "ab" gives 3, and the second call fills exactly that many bytes, null included.
    std::string western(static_cast<std::size_t>(WideCharToMultiByte(1252, 0, text.c_str(), -1,
                                                                     nullptr, 0, nullptr, nullptr)),
                        '\0');
    WideCharToMultiByte(1252, 0, text.c_str(), -1, western.data(), static_cast<int>(western.size()),
                        nullptr, nullptr);
    return western;
}

// The clipboard takes movable global memory, so the bytes are copied into a block of that kind.
// There is no free here: once SetClipboardData accepts the handle, the block belongs to the
// system.
HGLOBAL GlobalCopy(std::string_view bytes)
{
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    if (memory == nullptr)
        throw std::bad_alloc();
    std::memcpy(GlobalLock(memory), bytes.data(), bytes.size());
    GlobalUnlock(memory);
    return memory;
}

} // namespace

void WindowDriver::SetClipboard(std::string_view bytes, ClipboardForm form)
{
    // Converted before the clipboard is opened, so an exception from the conversion cannot leave
    // it open and locked to other programs.
    const std::string content = ClipboardBytes(bytes, form);
    if (!OpenClipboard(nullptr))
        throw std::runtime_error("OpenClipboard failed");
    // Removes the earlier content in all its formats; otherwise an old format could remain beside
    // the new one and be pasted instead.
    EmptyClipboard();
    switch (form)
    {
    case ClipboardForm::Text:
        SetClipboardData(CF_UNICODETEXT, GlobalCopy(content));
        break;
    case ClipboardForm::Latin1:
    {
        // The system makes the UTF-16 form from the code page of the locale given with it.
        const LCID western = MAKELCID(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), SORT_DEFAULT);
        // Without this entry the system would pick the locale from the current input language, and
        // byte 0xE9, é in code page 1252, could turn into another letter.
        SetClipboardData(CF_LOCALE,
                         GlobalCopy({reinterpret_cast<const char*>(&western), sizeof western}));
        SetClipboardData(CF_TEXT, GlobalCopy(content));
        break;
    }
    case ClipboardForm::Image:
        SetClipboardData(CF_DIB, GlobalCopy(content));
        break;
    }
    CloseClipboard();
}

void WindowDriver::SetTextAsAssistiveTool(TMemo& memo, std::u16string_view text)
{
    // A string_view need not end with a null, while WM_SETTEXT reads up to one; the copy supplies
    // it.
    const std::u16string terminated(text);
    // Sent straight to the control, so it does not pass through the input queue and needs no
    // focus, unlike Type.
    SendMessageW(memo.NativeControl().edit, WM_SETTEXT, 0,
                 reinterpret_cast<LPARAM>(WideOf(terminated)));
    Settle();
}

void WindowDriver::InsertTextAsAssistiveTool(TMemo& memo, int position, std::u16string_view text)
{
    const std::u16string terminated(text);
    // Equal start and end leave an empty selection, so the replacement that follows inserts at the
    // position and removes nothing.
    SendMessageW(memo.NativeControl().edit, EM_SETSEL, static_cast<WPARAM>(position), position);
    // TRUE lets the control undo this insertion.
    SendMessageW(memo.NativeControl().edit, EM_REPLACESEL, TRUE,
                 reinterpret_cast<LPARAM>(WideOf(terminated)));
    Settle();
}

// Gives the clipboard's text as UTF-8, or an empty string when it holds none. The system converts
// from CF_TEXT when only that is there.
std::string WindowDriver::Clipboard()
{
    if (!OpenClipboard(nullptr))
        throw std::runtime_error("OpenClipboard failed");
    std::string utf8;
    if (HANDLE memory = GetClipboardData(CF_UNICODETEXT))
    {
        // The memory belongs to the clipboard, so the text is copied out before the clipboard
        // closes, and the handle is unlocked but not freed.
        utf8 = Utf8FromWide(static_cast<const wchar_t*>(GlobalLock(memory)));
        GlobalUnlock(memory);
    }
    CloseClipboard();
    return utf8;
}

// Input from SendInput reaches the queue a little later: the queue counts as settled once it
// has stayed empty for a few milliseconds.
void WindowDriver::Settle()
{
    // Counts consecutive quiet checks, and a single message starts the count again. Five checks
    // with 2 ms sleeps make 10 ms the shortest possible stay. GetQueueStatus reports what is
    // waiting as well as what arrived since the last look, so the first check after some activity
    // may pump an already empty queue.
    for (int quietRounds = 0; quietRounds < 5;)
    {
        if (GetQueueStatus(QS_ALLINPUT) != 0)
        {
            Application->ProcessMessages();
            quietRounds = 0;
        }
        else
        {
            ++quietRounds;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

bool WindowDriver::SettleUntil(const std::function<bool()>& condition)
{
    return WaitUntil(condition);
}

namespace
{

// The caller's record between CloseNextMessageBox and the timer tick that fills it; null means
// that no box is awaited.
WindowDriver::MessageBoxSeen* pendingSeen = nullptr;

// Carries the wanted class into the enumeration callback and the window found back out, through
// its one LPARAM.
struct ClassSearch
{
    const wchar_t* className;
    HWND found;
};

// TRUE lets the enumeration go on and FALSE ends it, so the first match wins. A class name longer
// than 15 characters arrives cut, which does no harm when looking for a name such as "#32770".
BOOL CALLBACK FindShownWindowOfClass(HWND window, LPARAM data)
{
    auto& wanted = *reinterpret_cast<ClassSearch*>(data);
    wchar_t name[16] = {};
    if (!IsWindowVisible(window) || GetClassNameW(window, name, 16) == 0 ||
        lstrcmpW(name, wanted.className) != 0)
        return TRUE;
    wanted.found = window;
    return FALSE;
}

// The visible window of this system class that this thread shows, if any: "#32770" for a
// message box, "#32768" for a pop-up menu.
HWND ShownWindowOfClass(const wchar_t* className)
{
    ClassSearch search{className, nullptr};
    // The enumeration finishes before the call returns, so passing the address of a local is fine.
    // With no match, found stays null.
    EnumThreadWindows(GetCurrentThreadId(), FindShownWindowOfClass,
                      reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::string Utf8Of(const std::u16string& text)
{
    return Utf8FromWide({WideOf(text), text.size()});
}

// The message box's icon control: 20 on Windows, 0x440 in Wine's template.
bool ShowsErrorIcon(HWND box)
{
    // A system icon is shared: loading it again gives the same handle, so comparing handles is
    // enough, and it must not be destroyed.
    const HICON error = LoadIconW(nullptr, IDI_ERROR);
    for (const int id : {20, 0x440})
        if (HWND icon = GetDlgItem(box, id))
            if (reinterpret_cast<HICON>(SendMessageW(icon, STM_GETICON, 0, 0)) == error)
                return true;
    return false;
}

// Runs every 20 ms from whatever loop dispatches this thread's messages, the message box's own
// included. Ticks that come before the box is visible return and leave the timer going.
void CALLBACK CloseMessageBox(HWND, UINT, UINT_PTR timer, DWORD)
{
    const HWND box = ShownWindowOfClass(L"#32770");
    if (box == nullptr || pendingSeen == nullptr)
        return;
    KillTimer(nullptr, timer);
    // Clearing the pointer while taking it makes the request good for one box; another tick would
    // find null and return.
    WindowDriver::MessageBoxSeen& seen = *std::exchange(pendingSeen, nullptr);
    seen.shown = true;
    seen.title = Utf8Of(WindowText(box));
    // Item 0xFFFF is the static control that holds the message.
    seen.text = Utf8Of(WindowText(GetDlgItem(box, 0xFFFF)));
    seen.errorIcon = ShowsErrorIcon(box);
    // Posted, not sent, so this callback returns before the box acts on it and closes. Title, text
    // and icon have to be read before this, while the box still exists.
    PostMessageW(box, WM_COMMAND, IDOK, 0);
}

} // namespace

// To be called before the code that opens the box, since that code does not return until the box
// is closed. The record must stay alive until then, because only its address is kept.
void WindowDriver::CloseNextMessageBox(MessageBoxSeen& seen)
{
    pendingSeen = &seen;
    // With no window the system picks the timer's id and ignores the 0; the callback receives the
    // real id and uses it to kill the timer.
    SetTimer(nullptr, 0, 20, CloseMessageBox);
}

namespace
{

// The caller's list between CloseNextMenu and the tick that fills it, in the manner of
// pendingSeen.
std::vector<WindowDriver::MenuItemSeen>* pendingMenu = nullptr;
// The wanted label in UTF-8 without its mnemonic mark, as WithoutMnemonic produces it.
std::string pendingChoice;

// Goes from the pop-up's window to its menu handle, which is what the item functions need. Null
// while no menu is in sight.
HMENU ShownMenu()
{
    const HWND popup = ShownWindowOfClass(L"#32768");
    return popup != nullptr ? reinterpret_cast<HMENU>(SendMessageW(popup, MN_GETHMENU, 0, 0))
                            : nullptr;
}

struct ShownItem
{
    // Up to the accelerator's tab, with its mnemonic mark.
    std::wstring label;
    bool enabled = false;
};

// Reads the items by position and leaves out separators, so an index into the result may differ
// from the item's position in the menu.
std::vector<ShownItem> ShownItems(HMENU menu)
{
    std::vector<ShownItem> shown;
    for (int i = 0; i < GetMenuItemCount(menu); ++i)
    {
        MENUITEMINFOW item{};
        item.cbSize = sizeof item;
        item.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_STRING;
        wchar_t label[128] = {};
        item.dwTypeData = label;
        // On input this is the buffer's size and on output the text's length, so it must be set
        // afresh for each item; the struct made anew in every round sees to that. Labels are cut
        // at 127 characters.
        item.cch = static_cast<UINT>(std::size(label));
        GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &item);
        if ((item.fType & MFT_SEPARATOR) == 0)
        {
            const std::wstring text(label);
            // "Cu&t\tCtrl+X" gives "Cu&t". Without a tab, find returns npos and substr keeps the
            // whole text.
            shown.push_back({text.substr(0, text.find(L'\t')), (item.fState & MFS_DISABLED) == 0});
        }
    }
    return shown;
}

// "Cu&t" becomes "Cut". Every ampersand goes, a doubled one that stands for a literal "&" as well.
std::string WithoutMnemonic(std::wstring label)
{
    std::erase(label, L'&');
    return Utf8Of(std::u16string(label.begin(), label.end()));
}

// A menu runs its own loop inside TrackPopupMenu, which still runs this thread's timers.
void CALLBACK CloseMenu(HWND, UINT, UINT_PTR timer, DWORD)
{
    const HMENU menu = ShownMenu();
    if (menu == nullptr || pendingMenu == nullptr)
        return;
    // From here on the menu is known to be open, so no further tick is needed.
    KillTimer(nullptr, timer);
    std::vector<WindowDriver::MenuItemSeen>& seen = *std::exchange(pendingMenu, nullptr);
    for (const ShownItem& item : ShownItems(menu))
        seen.push_back({WithoutMnemonic(item.label), item.enabled});
    // Closes the menu with nothing chosen. The items have to be read first, while the pop-up's
    // window is still there to give its menu.
    EndMenu();
}

// The item's mnemonic key goes through the system's queue into the menu's loop.
void CALLBACK ChooseMenuItem(HWND, UINT, UINT_PTR timer, DWORD)
{
    const HMENU menu = ShownMenu();
    if (menu == nullptr)
        return;
    KillTimer(nullptr, timer);
    // An item qualifies when its label matches and a character follows the mark. An item without a
    // mnemonic is passed over, since no key could choose it.
    for (const ShownItem& item : ShownItems(menu))
        if (const std::size_t mark = item.label.find(L'&');
            WithoutMnemonic(item.label) == pendingChoice && mark != std::wstring::npos &&
            mark + 1 < item.label.size())
        {
            // The low byte is the virtual key and the high byte, dropped here, the shift state.
            // For "Cu&t" the mark is at 2, the character is "t" and the key is VK "T".
            const KeyCode key{LOBYTE(VkKeyScanW(item.label[mark + 1]))};
            INPUT inputs[] = {KeyInput(key, false), KeyInput(key, true)};
            // Calls SendInput directly, because Send would settle and so pump messages inside this
            // callback, while the menu's own loop is waiting to read the key.
            SendInput(static_cast<UINT>(std::size(inputs)), inputs, sizeof(INPUT));
            return;
        }
    // No item qualified: the menu is closed so that TrackPopupMenu returns instead of waiting for
    // a user.
    EndMenu();
}

} // namespace

// Like CloseNextMessageBox, this goes before the action that opens the menu, and the list must
// outlive the tick. Items are appended, so earlier entries stay.
void WindowDriver::CloseNextMenu(std::vector<MenuItemSeen>& items)
{
    pendingMenu = &items;
    SetTimer(nullptr, 0, 20, CloseMenu);
}

// The choice is stored before the timer starts, and the callback compares labels against it once a
// menu is visible.
void WindowDriver::ChooseFromNextMenu(std::string label)
{
    pendingChoice = std::move(label);
    SetTimer(nullptr, 0, 20, ChooseMenuItem);
}

namespace
{

// A button event leaves the coordinates at zero, since without MOUSEEVENTF_MOVE it acts where the
// pointer already is. A move must therefore come before it.
INPUT MouseInput(DWORD flags, LONG x = 0, LONG y = 0)
{
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = x;
    input.mi.dy = y;
    input.mi.dwFlags = flags;
    return input;
}

// A move of the pointer to a point of the window, through the system's input queue.
INPUT MoveTo(HWND window, POINT point)
{
    // Absolute moves use a scale from 0 to 65535 across the primary screen, whatever its
    // resolution. At a width of 1920, x = 960 becomes 960 * 65535 / 1919 = 32784, and the last
    // pixel, 1919, becomes 65535.
    ClientToScreen(window, &point);
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    return MouseInput(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, point.x * 65535 / (width - 1),
                      point.y * 65535 / (height - 1));
}

// The middle of the character's first half, where a click lands on it rather than after it;
// nothing when it is not in sight.
std::optional<POINT> CharacterPoint(HWND box, int index)
{
    const LRESULT corner = SendMessageW(box, EM_POSFROMCHAR, static_cast<WPARAM>(index), 0);
    if (corner == -1)
        return std::nullopt;
    TEXTMETRICW metrics{};
    const HDC dc = GetDC(box);
    // A fresh device context has the system's default font, so the box's own is selected before
    // measuring. The previous font goes back before the context is released.
    const HGDIOBJ previous =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(box, WM_GETFONT, 0, 0)));
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, previous);
    ReleaseDC(box, dc);
    // The halves of the result are signed 16-bit values: the cast to short turns 0xFFF0 into -16
    // for a character scrolled out above, instead of 65520. With a corner at (10, 32) and a height
    // of 16 the point is (11, 40).
    const POINT point{static_cast<short>(LOWORD(corner)) + 1,
                      static_cast<short>(HIWORD(corner)) + metrics.tmHeight / 2};
    RECT client;
    GetClientRect(box, &client);
    if (!PtInRect(&client, point))
        return std::nullopt;
    return point;
}

POINT PointOrThrow(HWND box, int index)
{
    if (const std::optional<POINT> point = CharacterPoint(box, index))
        return *point;
    throw std::out_of_range("the character is not in sight");
}

POINT SpotPoint(HWND box, const WindowDriver::PointerSpot& spot)
{
    const POINT first = PointOrThrow(box, spot.index);
    const LRESULT corner = SendMessageW(box, EM_POSFROMCHAR, static_cast<WPARAM>(spot.index), 0);
    const LRESULT next = SendMessageW(box, EM_POSFROMCHAR, static_cast<WPARAM>(spot.index + 1), 0);
    const int left = static_cast<short>(LOWORD(corner));
    // The next character tells the width only if it is on the same row; after a row's last
    // character it sits at the start of another row. With left edges at 10 and 18 the width is 8,
    // and the second half is hit at 10 + 8 * 3 / 4 = 16.
    const int width = next != -1 && HIWORD(next) == HIWORD(corner)
                          ? static_cast<short>(LOWORD(next)) - left
                          : 2 * (first.x - left);
    RECT client;
    GetClientRect(box, &client);
    using Where = WindowDriver::PointerSpot::Where;
    switch (spot.where)
    {
    case Where::FirstHalf:
        return first;
    case Where::SecondHalf:
        return {left + width * 3 / 4, first.y};
    case Where::PastRowEnd:
        return {client.right - 24, first.y};
    case Where::BelowText:
        break;
    }
    return {first.x, client.bottom - 3};
}

// Turns the steps into one batch. Every spot is worked out before the first event is sent, so the
// points fit the box as it is scrolled at the start, and a spot out of sight throws before
// anything has been sent.
void GestureOn(HWND box, const std::vector<WindowDriver::PointerStep>& steps)
{
    using Action = WindowDriver::PointerStep::Action;
    std::vector<INPUT> inputs;
    const auto clicks = [&](int count, DWORD down, DWORD up)
    {
        for (int i = 0; i < count; ++i)
        {
            inputs.push_back(MouseInput(down));
            inputs.push_back(MouseInput(up));
        }
    };
    for (const WindowDriver::PointerStep& step : steps)
    {
        inputs.push_back(MoveTo(box, SpotPoint(box, step.spot)));
        switch (step.action)
        {
        case Action::Move:
            break;
        // The button stays down until a later Release step, with the moves between them forming
        // the drag. A gesture that presses must also release, or the button remains held for later
        // input.
        case Action::Press:
            inputs.push_back(MouseInput(MOUSEEVENTF_LEFTDOWN));
            break;
        case Action::Release:
            inputs.push_back(MouseInput(MOUSEEVENTF_LEFTUP));
            break;
        case Action::Click:
        case Action::DoubleClick:
        case Action::TripleClick:
            // There is no double-click event to send: the system recognises one from presses close
            // in time and place, which a single batch at one point gives.
            clicks(step.action == Action::Click         ? 1
                   : step.action == Action::DoubleClick ? 2
                                                        : 3,
                   MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
            break;
        case Action::ShiftClick:
            inputs.push_back(KeyInput({VK_SHIFT}, false));
            clicks(1, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
            inputs.push_back(KeyInput({VK_SHIFT}, true));
            break;
        case Action::MiddleClick:
            clicks(1, MOUSEEVENTF_MIDDLEDOWN, MOUSEEVENTF_MIDDLEUP);
            break;
        }
    }
    Send(std::move(inputs));
}

void DoubleClickCharacterOf(HWND box, int index)
{
    Send({MoveTo(box, PointOrThrow(box, index)), MouseInput(MOUSEEVENTF_LEFTDOWN),
          MouseInput(MOUSEEVENTF_LEFTUP), MouseInput(MOUSEEVENTF_LEFTDOWN),
          MouseInput(MOUSEEVENTF_LEFTUP)});
}

} // namespace

bool WindowDriver::CharacterInSight(TMemo& memo, int index)
{
    return CharacterPoint(memo.NativeControl().edit, index).has_value();
}

void WindowDriver::ClickCharacter(TMemo& memo, int index, bool extend)
{
    const HWND box = memo.NativeControl().edit;
    std::vector<INPUT> inputs{MoveTo(box, PointOrThrow(box, index))};
    if (extend)
        inputs.push_back(KeyInput({VK_SHIFT}, false));
    inputs.push_back(MouseInput(MOUSEEVENTF_LEFTDOWN));
    inputs.push_back(MouseInput(MOUSEEVENTF_LEFTUP));
    if (extend)
        inputs.push_back(KeyInput({VK_SHIFT}, true));
    Send(std::move(inputs));
}

// Both ends must be in sight beforehand, as their points are computed before the button goes down.
// The pointer jumps from one to the other in a single move.
void WindowDriver::DragBetweenCharacters(TMemo& memo, int from, int to)
{
    const HWND box = memo.NativeControl().edit;
    Send({MoveTo(box, PointOrThrow(box, from)), MouseInput(MOUSEEVENTF_LEFTDOWN),
          MoveTo(box, PointOrThrow(box, to)), MouseInput(MOUSEEVENTF_LEFTUP)});
}

void WindowDriver::DoubleClickCharacter(TMemo& memo, int index)
{
    DoubleClickCharacterOf(memo.NativeControl().edit, index);
}

void WindowDriver::Gesture(TMemo& memo, const std::vector<PointerStep>& steps)
{
    GestureOn(memo.NativeControl().edit, steps);
}

struct WindowDriver::StockBox::Native
{
    HWND window = nullptr;
    HWND edit = nullptr;
};

const bool WindowDriver::StockBox::HasUndo = true;
const bool WindowDriver::StockBox::KeepsSurrogatePairs = false;

WindowDriver::StockBox::StockBox(const TMemo& like) : native_(std::make_unique<Native>())
{
    // A window class can be registered once per process, so the static initialiser runs for the
    // first box and later ones reuse the atom.
    static const ATOM plainWindow = []
    {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
        windowClass.lpszClassName = L"KelvornStockBoxTest";
        return RegisterClassExW(&windowClass);
    }();
    const HWND likeEdit = like.NativeControl().edit;
    RECT bounds;
    GetWindowRect(likeEdit, &bounds);
    // Large enough for the edit placed at (8, 8) plus the frame and title bar: a 300 by 200 edit
    // gets a 340 by 260 window.
    native_->window =
        CreateWindowExW(0, MAKEINTATOM(plainWindow), L"Stock box", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                        0, 0, bounds.right - bounds.left + 40, bounds.bottom - bounds.top + 60,
                        nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    // ES_AUTOHSCROLL is absent, so long lines wrap at the box's width.
    DWORD style = WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL |
                  ES_WANTRETURN;
    if (like.ReadOnly())
        style |= ES_READONLY;
    native_->edit = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", style, 8, 8,
                                    bounds.right - bounds.left, bounds.bottom - bounds.top,
                                    native_->window, nullptr, GetModuleHandleW(nullptr), nullptr);
    // WM_SETFONT does not pass ownership: both boxes use the same font handle, so the memo's font
    // has to last as long as this box.
    SendMessageW(native_->edit, WM_SETFONT, SendMessageW(likeEdit, WM_GETFONT, 0, 0), FALSE);
    // Zero lifts the limit on typed text from the default of about 32,000 characters to the
    // control's maximum.
    SendMessageW(native_->edit, EM_SETLIMITTEXT, 0, 0);
}

WindowDriver::StockBox::~StockBox()
{
    // Destroying the parent destroys the edit with it. Settling afterwards handles the messages
    // the closing leaves behind, before the next step begins.
    DestroyWindow(native_->window);
    Settle();
}

void WindowDriver::StockBox::Activate()
{
    const HWND window = native_->window;
    const HWND edit = native_->edit;
    SetForegroundWindow(window);
    SetFocus(edit);
    // The system may refuse or delay the change of foreground window, so the outcome is polled
    // instead of relying on the calls above.
    if (!WaitUntil([&] { return GetForegroundWindow() == window && GetFocus() == edit; }))
        throw std::runtime_error("the stock box did not become active");
    Settle();
}

bool WindowDriver::StockBox::Focused() const
{
    return GetFocus() == native_->edit;
}

void WindowDriver::StockBox::SetText(std::u16string_view text)
{
    const std::u16string terminated(text);
    SetWindowTextW(native_->edit, WideOf(terminated));
}

std::u16string WindowDriver::StockBox::Text() const
{
    return WindowText(native_->edit);
}

// Asks through a pointer, because the message's return value has just 16 bits for each end and
// fails for positions beyond 65535.
int WindowDriver::StockBox::SelStart() const
{
    DWORD start = 0;
    SendMessageW(native_->edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
    return static_cast<int>(start);
}

int WindowDriver::StockBox::SelLength() const
{
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(native_->edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    return static_cast<int>(end - start);
}

void WindowDriver::StockBox::SetSelection(int start, int length)
{
    // The end is exclusive: start 3 and length 2 send 3 and 5, which selects characters 3 and 4. A
    // length of 0 only places the caret.
    SendMessageW(native_->edit, EM_SETSEL, static_cast<WPARAM>(start), start + length);
}

void WindowDriver::StockBox::DoubleClickCharacter(int index)
{
    DoubleClickCharacterOf(native_->edit, index);
}

void WindowDriver::StockBox::Gesture(const std::vector<PointerStep>& steps)
{
    GestureOn(native_->edit, steps);
}
