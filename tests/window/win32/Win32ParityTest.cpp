// The multi-line edit control's messages, notifications, styles and keys, asked of our box and
// of an edit control made alike (ParityBoxes): each row is answered as the edit control answers
// it, or, where Microsoft's documentation says otherwise than Wine's edit control does, as
// documented, and the row says so. docs/win32-parity.md lists every row, those left out with
// their reasons.

#include "MemoNative.h"
#include "ParityBoxes.h"
#include "Unit1.h"
#include "WindowDriver.h"

#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

using Parity::Boxes;
using Parity::SelectionOf;
using Parity::TextOf;
using Parity::Visible;

TEST(Win32Parity, TypedCharactersGoInAsTheEditControlTakesThem)
{
    struct Case
    {
        const char* name;
        std::wstring typed;
    };
    const Case cases[] = {
        // What Ctrl+Backspace types.
        {"DEL", L"\x7F"},
        {"C0 controls no key binds", L"\x01\x02\x1B\x1F"},
        {"C1 controls", L"\x85\x9F"},
        {"a surrogate pair one half at a time", L"\xD83D\xDE00"},
        {"a high half alone", L"\xD83D"},
        {"a low half alone", L"\xDE00"},
        {"two high halves, then a low one", L"\xD83D\xD83D\xDE00"},
        {"a high half, then a letter", L"\xD83Dx"},
    };
    const Boxes boxes;
    for (const Case& c : cases)
    {
        boxes.SetText(L"ab");
        boxes.Ask(EM_SETSEL, 1, 1);
        for (std::size_t i = 0; i < c.typed.size(); ++i)
        {
            boxes.Ask(WM_CHAR, c.typed[i], 1);
            // After each half, not only after the pair: the refresh between them reads it.
            EXPECT_EQ(Visible(TextOf(boxes.Ours())), Visible(TextOf(boxes.Theirs())))
                << c.name << ", after " << i + 1;
        }
        EXPECT_EQ(SelectionOf(boxes.Ours()), SelectionOf(boxes.Theirs())) << c.name;
    }
    // Nothing waits across a new text to pair with what comes after it.
    boxes.Ask(WM_CHAR, 0xD83D, 1);
    boxes.SetText(L"a");
    boxes.Ask(EM_SETSEL, 1, 1);
    boxes.Ask(WM_CHAR, 0xDE00, 1);
    EXPECT_EQ(Visible(TextOf(boxes.Ours())), Visible(TextOf(boxes.Theirs())));
    EXPECT_EQ(TextOf(boxes.Ours()), L"a\xDE00");
}

// What the parent hears, in order. Where the edit control's documentation says otherwise than
// Wine's edit control does, the row holds what is documented; a row of ours alone says why.
TEST(Win32Parity, TheParentHearsWhatTheEditControlTellsIt)
{
    constexpr WORD Update = EN_UPDATE;
    constexpr WORD Change = EN_CHANGE;
    constexpr WORD Scroll = EN_VSCROLL;
    using Codes = std::vector<WORD>;
    struct Case
    {
        const char* name;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        // What holds instead of the edit control's answer.
        std::optional<Codes> documented = std::nullopt;
    };
    const std::wstring replacement = L"new";
    const auto text = reinterpret_cast<LPARAM>(replacement.c_str());
    const Case cases[] = {
        {"a character typed", WM_CHAR, L'x', 1},
        {"the selection replaced", EM_REPLACESEL, TRUE, text},
        {"a cut", WM_CUT, 0, 0},
        {"a paste", WM_PASTE, 0, 0},
        {"a deletion", WM_CLEAR, 0, 0},
        {"Delete", WM_KEYDOWN, VK_DELETE, 1},
        // Documented: one EN_UPDATE and one EN_CHANGE; Wine's tells the change twice.
        {"an undo", WM_UNDO, 0, 0, Codes{Update, Change}},
        {"a line down on the bar", WM_VSCROLL, SB_LINEDOWN, 0},
        {"a page down on the bar", WM_VSCROLL, SB_PAGEDOWN, 0},
        {"a line up on the bar", WM_VSCROLL, SB_LINEUP, 0},
        {"a page up on the bar", WM_VSCROLL, SB_PAGEUP, 0},
        {"the bar's bottom", WM_VSCROLL, SB_BOTTOM, 0},
        {"the bar's top", WM_VSCROLL, SB_TOP, 0},
        {"the thumb dragged", WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 3), 0},
        // Documented: not when the thumb itself is clicked; Wine's tells it.
        {"the thumb let go", WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 5), 0, Codes{}},
        {"the end of a scroll", WM_VSCROLL, SB_ENDSCROLL, 0},
        {"a program's scroll", EM_SCROLL, SB_LINEDOWN, 0},
        {"a program's scroll by lines", EM_LINESCROLL, 0, 2},
        {"a line up at the top", WM_VSCROLL, SB_LINEUP, 0},
        // Documented: the wheel and keys that move the view are told; Wine's tells neither.
        {"the wheel", WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0, Codes{Scroll}},
        {"the wheel at the top", WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0, Codes{}},
        {"Page Down", WM_KEYDOWN, VK_NEXT, 1, Codes{Scroll}},
        {"Ctrl+End", WM_KEYDOWN, VK_END, 1, Codes{Scroll}},
        {"Down, where the view need not move", WM_KEYDOWN, VK_DOWN, 1},
    };
    const Boxes boxes;
    std::wstring lines;
    for (int line = 0; line < 40; ++line)
        lines += L"line " + std::to_wstring(line) + L"\r\n";
    for (const Case& c : cases)
    {
        boxes.SetText(lines);
        boxes.Ask(EM_SETSEL, 0, 4);
        boxes.Ask(WM_COPY);
        boxes.Ask(EM_REPLACESEL, TRUE, text);
        boxes.Ask(EM_SETSEL, 0, 2);
        std::optional<Parity::ControlHeld> control;
        if (c.message == WM_KEYDOWN && c.wParam == VK_END)
            control.emplace();
        Boxes::TakeNotifications(boxes.Ours());
        Boxes::TakeNotifications(boxes.Theirs());
        boxes.Ask(c.message, c.wParam, c.lParam);
        const Codes ours = Boxes::TakeNotifications(boxes.Ours());
        EXPECT_EQ(ours, c.documented.value_or(Boxes::TakeNotifications(boxes.Theirs()))) << c.name;
    }
    // The focus, given and taken.
    boxes.Activate(boxes.Ours());
    boxes.Activate(boxes.Theirs());
    boxes.Activate(boxes.Ours());
    EXPECT_EQ(Boxes::TakeNotifications(boxes.Ours()),
              (Codes{EN_SETFOCUS, EN_KILLFOCUS, EN_SETFOCUS}));
    EXPECT_EQ(Boxes::TakeNotifications(boxes.Theirs()), (Codes{EN_SETFOCUS, EN_KILLFOCUS}));
    // Ours alone: a new window text is a change, as the memo hears it (Wine's edit control, as
    // documented for a multi-line one, tells nothing).
    boxes.SetText(L"other");
    EXPECT_EQ(Boxes::TakeNotifications(boxes.Ours()), (Codes{Update, Change}));
    EXPECT_EQ(Boxes::TakeNotifications(boxes.Theirs()), Codes{});
}

TEST(Win32Parity, TheWheelWithCtrlOrShiftHeldIsTheParents)
{
    const Boxes boxes;
    std::wstring lines;
    for (int line = 0; line < 40; ++line)
        lines += L"line\r\n";
    boxes.SetText(lines);
    struct Case
    {
        const char* name;
        WORD keys;
        int toParent;
    };
    const Case cases[] = {
        {"alone", 0, 0},
        {"with Ctrl", MK_CONTROL, 1},
        {"with Shift", MK_SHIFT, 1},
        {"with Ctrl and Shift", MK_CONTROL | MK_SHIFT, 1},
    };
    for (const Case& c : cases)
    {
        boxes.Ask(EM_LINESCROLL, 0, 5);
        const int before = Boxes::WheelsAtParent(boxes.Ours());
        const int theirsBefore = Boxes::WheelsAtParent(boxes.Theirs());
        boxes.Ask(WM_MOUSEWHEEL, MAKEWPARAM(c.keys, -WHEEL_DELTA), 0);
        EXPECT_EQ(Boxes::WheelsAtParent(boxes.Ours()) - before, c.toParent) << c.name;
        EXPECT_EQ(Boxes::WheelsAtParent(boxes.Theirs()) - theirsBefore, c.toParent) << c.name;
        const auto [first, theirFirst] = boxes.Ask(EM_GETFIRSTVISIBLELINE);
        EXPECT_EQ(first, theirFirst) << c.name;
    }
}

TEST(Win32Parity, TheThumbScrollsTheViewWhereItPoints)
{
    const Boxes boxes;
    std::wstring lines;
    for (int line = 0; line < 60; ++line)
        lines += L"line\r\n";
    boxes.SetText(lines);
    const struct
    {
        WORD request;
        WORD position;
    } moves[] = {{SB_THUMBPOSITION, 7}, {SB_THUMBTRACK, 12},     {SB_THUMBTRACK, 2},
                 {SB_THUMBPOSITION, 0}, {SB_THUMBPOSITION, 200}, {SB_THUMBTRACK, 30}};
    for (const auto& move : moves)
    {
        boxes.Ask(WM_VSCROLL, MAKEWPARAM(move.request, move.position), 0);
        const auto [first, theirFirst] = boxes.Ask(EM_GETFIRSTVISIBLELINE);
        EXPECT_EQ(first, theirFirst) << move.request << " to " << move.position;
        // The bar's thumb: set where it was let go, left where it was while dragged.
        const auto [thumb, theirThumb] = boxes.Ask(EM_GETTHUMB);
        EXPECT_EQ(thumb, theirThumb) << move.request << " to " << move.position;
    }
    EXPECT_GT(boxes.Ask(EM_GETFIRSTVISIBLELINE).first, 0);
}

// A program's new text starts the box afresh, the view at the top and the caret at the start,
// the same text too; Kelvorn's own refresh of the lower box keeps its place, as it always has.
TEST(Win32Parity, AWindowTextStartsTheBoxAfresh)
{
    const Boxes boxes;
    std::wstring lines;
    for (int line = 0; line < 40; ++line)
        lines += L"line " + std::to_wstring(line) + L"\r\n";
    for (const std::wstring& next : {lines, lines + L"more"})
    {
        boxes.SetText(lines);
        boxes.Ask(EM_LINESCROLL, 0, 12);
        boxes.Ask(EM_SETSEL, 100, 103);
        boxes.SetText(next);
        EXPECT_EQ(boxes.Ask(EM_GETFIRSTVISIBLELINE).first, boxes.Ask(EM_GETFIRSTVISIBLELINE).second)
            << (next == lines ? "the same text" : "another text");
        EXPECT_EQ(SelectionOf(boxes.Ours()), SelectionOf(boxes.Theirs()));
        EXPECT_EQ(boxes.Ask(EM_GETFIRSTVISIBLELINE).first, 0);
    }

    const std::unique_ptr<TForm1> form(TForm::Create<TForm1>(nullptr));
    WindowDriver::Activate(*form);
    std::u16string upper;
    for (int line = 0; line < 40; ++line)
        upper += u"some text on a line\r\n";
    form->Memo1->SetText(upper);
    const HWND lower = form->Memo2->NativeControl().edit;
    SendMessageW(lower, EM_LINESCROLL, 0, 10);
    const LRESULT kept = SendMessageW(lower, EM_GETFIRSTVISIBLELINE, 0, 0);
    ASSERT_GT(kept, 0);
    form->Memo1->SetText(upper + u"x");
    EXPECT_EQ(SendMessageW(lower, EM_GETFIRSTVISIBLELINE, 0, 0), kept);
}

TEST(Win32Parity, LeftAndRightOverASelectionStepFromTheCaret)
{
    const Boxes boxes;
    const struct
    {
        int anchor;
        int caret;
        WPARAM key;
    } cases[] = {{2, 5, VK_LEFT},  {2, 5, VK_RIGHT}, {5, 2, VK_LEFT}, {5, 2, VK_RIGHT},
                 {0, 8, VK_RIGHT}, {8, 0, VK_LEFT},  {5, 2, VK_UP},   {2, 5, VK_DOWN}};
    for (const auto& c : cases)
    {
        boxes.SetText(L"abcdefgh");
        boxes.Ask(EM_SETSEL, static_cast<WPARAM>(c.anchor), c.caret);
        boxes.Ask(WM_KEYDOWN, c.key, 1);
        EXPECT_EQ(SelectionOf(boxes.Ours()), SelectionOf(boxes.Theirs()))
            << c.anchor << "-" << c.caret << ", key " << c.key;
    }
}

// As documented, a program may change the case and digit styles later with SetWindowLong, but
// not ES_READONLY (EM_SETREADONLY does that); Wine's edit control takes them alike.
TEST(Win32Parity, StylesTakeEffectWhenTheyAreSetAndWhereTheyMayBeSetLater)
{
    for (const bool later : {false, true})
        for (const DWORD style : {ES_UPPERCASE, ES_LOWERCASE, ES_NUMBER, ES_READONLY})
        {
            const Boxes boxes(Boxes::MultiLine | (later ? 0 : style));
            if (later)
                for (const HWND box : boxes.Both())
                    SetWindowLongW(box, GWL_STYLE, GetWindowLongW(box, GWL_STYLE) | style);
            const auto same = [&](const char* after)
            {
                EXPECT_EQ(Visible(TextOf(boxes.Ours())), Visible(TextOf(boxes.Theirs())))
                    << "style " << style << (later ? " set later" : "") << ", after " << after;
            };
            for (const wchar_t c : std::wstring(L"aB1\xE9\x3B1-"))
                boxes.Ask(WM_CHAR, c, 1);
            same("typing");
            const std::wstring replaced = L"cD2";
            boxes.Ask(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(replaced.c_str()));
            same("a replacement");
            WindowDriver::SetClipboard("eF3\xC3\xA9");
            boxes.Ask(WM_PASTE);
            same("a paste");
            boxes.SetText(L"gH4");
            same("a new text");
        }
}

TEST(Win32Parity, ACutInAReadOnlyBoxCopiesAndEditsNothing)
{
    const Boxes boxes(Boxes::MultiLine | ES_READONLY);
    for (const UINT message : {WM_CUT, WM_CLEAR, WM_PASTE, WM_UNDO})
        for (const HWND box : boxes.Both())
        {
            WindowDriver::SetClipboard("elsewhere");
            SetWindowTextW(box, L"read only");
            SendMessageW(box, EM_SETSEL, 0, 4);
            SendMessageW(box, message, 0, 0);
            const std::string clipboard = WindowDriver::Clipboard();
            SetWindowTextW(box, L"read only");
            SendMessageW(box, EM_SETSEL, 0, 4);
            SendMessageW(box, message, 0, 0);
            EXPECT_EQ(TextOf(box), L"read only") << message;
            EXPECT_EQ(clipboard, message == WM_CUT ? "read" : "elsewhere")
                << message << (box == boxes.Ours() ? " (ours)" : " (the edit control)");
        }
}

// Another program owning the clipboard, busy until it has answered nothing for a while.
class BusyClipboardOwner
{
public:
    explicit BusyClipboardOwner(DWORD busyMilliseconds)
    {
        wchar_t path[MAX_PATH] = {};
        GetModuleFileNameW(nullptr, path, MAX_PATH);
        std::wstring command = path;
        command = L"\"" + command.substr(0, command.find_last_of(L'\\') + 1) +
                  L"clipboard_owner.exe\" " + std::to_wstring(busyMilliseconds);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                            &startup, &process_))
            throw std::runtime_error("the clipboard's owner could not start");
        // Owned from the moment it was emptied, and put down once the text is on it.
        if (!WindowDriver::SettleUntil(
                [this] {
                    return OwnerProcess() == process_.dwProcessId &&
                           GetOpenClipboardWindow() == nullptr;
                }))
            throw std::runtime_error("the other program did not take the clipboard");
    }
    ~BusyClipboardOwner()
    {
        WaitForSingleObject(process_.hProcess, 20000);
        CloseHandle(process_.hThread);
        CloseHandle(process_.hProcess);
    }
    BusyClipboardOwner(const BusyClipboardOwner&) = delete;
    BusyClipboardOwner& operator=(const BusyClipboardOwner&) = delete;

    // Read as the system keeps it, without opening the clipboard, which would wait for the
    // owner.
    static DWORD OwnerProcess()
    {
        DWORD process = 0;
        if (const HWND owner = GetClipboardOwner())
            GetWindowThreadProcessId(owner, &process);
        return process;
    }

private:
    PROCESS_INFORMATION process_{};
};

// Whoever sends WM_COPY reads the clipboard when it returns: the copy is made by then, even
// while another program owns the clipboard and keeps busy, as the edit control makes it.
TEST(Win32Parity, ACopyIsOnTheClipboardWhenWmCopyReturns)
{
    const Boxes boxes;
    for (const HWND box : boxes.Both())
    {
        const char* which = box == boxes.Ours() ? "ours" : "the edit control";
        SetWindowTextW(box, L"copied here");
        SendMessageW(box, EM_SETSEL, 0, 6);
        const BusyClipboardOwner owner(3000);
        const DWORD sequence = GetClipboardSequenceNumber();
        SendMessageW(box, WM_COPY, 0, 0);
        EXPECT_NE(GetClipboardSequenceNumber(), sequence) << which;
        EXPECT_EQ(BusyClipboardOwner::OwnerProcess(), GetCurrentProcessId()) << which;
        EXPECT_EQ(WindowDriver::Clipboard(), "copied") << which;
    }
}

// Documented: Alt+Backspace undoes the last action (WM_SYSKEYDOWN), its character is answered
// TRUE (WM_SYSCHAR) and a dialog is told the box wants its message (WM_GETDLGCODE); Wine's edit
// control does none of these.
TEST(Win32Parity, AltBackspaceUndoesAsDocumented)
{
    const Boxes boxes;
    boxes.Activate(boxes.Ours());
    SetWindowTextW(boxes.Ours(), L"ab");
    SendMessageW(boxes.Ours(), EM_SETSEL, 2, 2);
    WindowDriver::Type(u"cd");
    ASSERT_EQ(TextOf(boxes.Ours()), L"abcd");
    WindowDriver::PressKey(Key::Backspace, {.alt = true});
    EXPECT_EQ(TextOf(boxes.Ours()), L"ab");
    WindowDriver::PressKey(Key::Backspace, {.alt = true});
    EXPECT_EQ(TextOf(boxes.Ours()), L"abcd");
    EXPECT_EQ(SendMessageW(boxes.Ours(), WM_SYSCHAR, VK_BACK, 1 << 29), TRUE);
    MSG key{boxes.Ours(), WM_SYSKEYDOWN, VK_BACK, 1 << 29, 0, {}};
    EXPECT_NE(SendMessageW(boxes.Ours(), WM_GETDLGCODE, VK_BACK, reinterpret_cast<LPARAM>(&key)) &
                  DLGC_WANTMESSAGE,
              0);
    key.message = WM_KEYDOWN;
    EXPECT_EQ(SendMessageW(boxes.Ours(), WM_GETDLGCODE, VK_BACK, reinterpret_cast<LPARAM>(&key)),
              SendMessageW(boxes.Theirs(), WM_GETDLGCODE, VK_BACK, reinterpret_cast<LPARAM>(&key)));
}

// Messages whose answer alone is what the edit control gives: for a multi-line box many answer
// nothing (a password character, a cue banner and the Windows 10 extensions are the single-line
// box's or Wine's edit control has none), and ours must not claim more.
TEST(Win32Parity, QueriesAreAnsweredAsTheEditControlAnswersThem)
{
    struct Case
    {
        const char* name;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    const std::wstring cue = L"cue";
    const Case cases[] = {
        {"EM_GETTHUMB", EM_GETTHUMB, 0, 0},
        {"EM_SETPASSWORDCHAR", EM_SETPASSWORDCHAR, L'*', 0},
        {"EM_GETPASSWORDCHAR", EM_GETPASSWORDCHAR, 0, 0},
        {"EM_SETCUEBANNER", EM_SETCUEBANNER, 0, reinterpret_cast<LPARAM>(cue.c_str())},
        {"EM_GETCUEBANNER", EM_GETCUEBANNER, 0, 0},
        {"EM_HIDEBALLOONTIP", EM_HIDEBALLOONTIP, 0, 0},
        {"EM_GETIMESTATUS", EM_GETIMESTATUS, EMSIS_COMPOSITIONSTRING, 0},
        {"EM_NOSETFOCUS", 0x1507, 0, 0},
        {"EM_TAKEFOCUS", 0x1508, 0, 0},
        {"EM_SETEXTENDEDSTYLE", 0x150A, 0, 0},
        {"EM_GETEXTENDEDSTYLE", 0x150B, 0, 0},
        {"EM_SETENDOFLINE", 0x150C, 1, 0},
        {"EM_GETENDOFLINE", 0x150D, 0, 0},
        {"EM_ENABLESEARCHWEB", 0x150E, 1, 0},
        {"EM_SEARCHWEB", 0x150F, 0, 0},
        {"EM_SETHILITE", 0x1504, 0, 3},
        {"EM_GETHILITE", 0x1505, 0, 0},
        {"EM_FILELINEFROMCHAR", 0x1510, 3, 0},
        {"EM_FILELINEINDEX", 0x1511, 0, 0},
        {"EM_FILELINELENGTH", 0x1512, 0, 0},
        {"EM_GETFILELINECOUNT", 0x1514, 0, 0},
        {"EM_FMTLINES", EM_FMTLINES, 5, 0},
        {"EM_FMTLINES off", EM_FMTLINES, 0, 0},
        {"EM_SETTABSTOPS", EM_SETTABSTOPS, 0, 0},
        {"EM_LINESCROLL", EM_LINESCROLL, 0, 1},
        {"EM_SCROLLCARET", EM_SCROLLCARET, 0, 0},
        {"EM_SETREADONLY", EM_SETREADONLY, FALSE, 0},
        {"EM_SETMARGINS", EM_SETMARGINS, EC_LEFTMARGIN, 4},
        {"EM_SETWORDBREAKPROC", EM_SETWORDBREAKPROC, 0, 0},
        {"EM_GETWORDBREAKPROC", EM_GETWORDBREAKPROC, 0, 0},
        {"WM_SETTEXT", WM_SETTEXT, 0, reinterpret_cast<LPARAM>(cue.c_str())},
        {"WM_GETTEXTLENGTH", WM_GETTEXTLENGTH, 0, 0},
        {"EM_SETSEL", EM_SETSEL, 0, 1},
        {"WM_COPY", WM_COPY, 0, 0},
        {"WM_CUT", WM_CUT, 0, 0},
        {"WM_UNDO", WM_UNDO, 0, 0},
        {"EM_CANUNDO", EM_CANUNDO, 0, 0},
        {"WM_UNDO, undoing the undo", WM_UNDO, 0, 0},
        {"EM_EMPTYUNDOBUFFER", EM_EMPTYUNDOBUFFER, 0, 0},
        {"EM_CANUNDO, emptied", EM_CANUNDO, 0, 0},
        {"WM_VSCROLL", WM_VSCROLL, SB_LINEDOWN, 0},
        {"WM_SETFONT", WM_SETFONT, 0, 0},
    };
    const Boxes boxes;
    boxes.SetText(L"query me\r\nagain");
    for (const Case& c : cases)
    {
        const auto [ours, theirs] = boxes.Ask(c.message, c.wParam, c.lParam);
        EXPECT_EQ(ours, theirs) << c.name;
    }
    // Documented: a multi-line box that has nothing to undo answers FALSE (Wine's TRUE), a window
    // that takes the wheel answers nothing (Wine's answers 1), and
    // EM_SETIMESTATUS answers the status it replaces (Wine's the one it sets).
    SendMessageW(boxes.Ours(), EM_EMPTYUNDOBUFFER, 0, 0);
    EXPECT_EQ(SendMessageW(boxes.Ours(), WM_UNDO, 0, 0), FALSE);
    EXPECT_EQ(SendMessageW(boxes.Ours(), WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0), 0);
    EXPECT_EQ(SendMessageW(boxes.Ours(), EM_SETIMESTATUS, EMSIS_COMPOSITIONSTRING,
                           EIMES_GETCOMPSTRATONCE),
              0);
    EXPECT_EQ(SendMessageW(boxes.Ours(), EM_GETIMESTATUS, EMSIS_COMPOSITIONSTRING, 0),
              EIMES_GETCOMPSTRATONCE);
}

} // namespace
