// What screen readers and automation tools ask a multi-line edit control about its lines,
// asked of our boxes and of an edit control beside them with the same font, size and text:
// the answers are the same.

#include "MemoNative.h"
#include "TextBoxWin.h"
#include "Unit1.h"
#include "WindowDriver.h"
#include "conversion/HexEscape.h"

#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <oleacc.h>
#include <optional>
#include <ostream>
#include <servprov.h>
#include <string>
#include <type_traits>
#include <vector>
#include <wrl/client.h>

using Microsoft::WRL::ComPtr;

namespace
{

class Win32EditMessages : public testing::Test
{
protected:
    void SetUp() override
    {
        form = TForm::Create<TForm1>(nullptr);
        WindowDriver::Activate(*form);
        RECT box;
        GetWindowRect(Ours(), &box);
        holder = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0,
                                 box.right - box.left + 20, box.bottom - box.top + 20, nullptr,
                                 nullptr, GetModuleHandleW(nullptr), nullptr);
        edit = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"",
                               WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL,
                               0, 0, box.right - box.left, box.bottom - box.top, holder, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
        SendMessageW(edit, EM_SETLIMITTEXT, 0, 0);
        SendMessageW(edit, WM_SETFONT, SendMessageW(Ours(), WM_GETFONT, 0, 0), TRUE);
    }

    void TearDown() override { DestroyWindow(holder); }

    HWND Ours() const { return form->Memo1->NativeControl().edit; }

    // The same message to both, and both answers.
    std::pair<LRESULT, LRESULT> Ask(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return {SendMessageW(Ours(), message, wParam, lParam),
                SendMessageW(edit, message, wParam, lParam)};
    }

    void SetBoth(const std::wstring& text) const
    {
        SendMessageW(Ours(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
        SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }

    static std::wstring Line(HWND box, int line)
    {
        std::vector<wchar_t> buffer(256, L'\0');
        buffer[0] = static_cast<wchar_t>(buffer.size());
        const auto copied = static_cast<std::size_t>(
            SendMessageW(box, EM_GETLINE, line, reinterpret_cast<LPARAM>(buffer.data())));
        return {buffer.data(), copied};
    }

    // Both boxes in another font while it lives, for rules that turn on the font.
    class FontOfBoth
    {
    public:
        FontOfBoth(const Win32EditMessages& test, int height)
            : test_(test), previous_(SendMessageW(test.Ours(), WM_GETFONT, 0, 0)),
              font_(CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                DEFAULT_PITCH, L"Tahoma"))
        {
            test_.Ask(WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), TRUE);
        }
        ~FontOfBoth() { test_.Ask(WM_SETFONT, previous_, TRUE); }
        FontOfBoth(const FontOfBoth&) = delete;
        FontOfBoth& operator=(const FontOfBoth&) = delete;

    private:
        struct Deleter
        {
            void operator()(HFONT font) const { DeleteObject(font); }
        };
        const Win32EditMessages& test_;
        WPARAM previous_;
        std::unique_ptr<std::remove_pointer_t<HFONT>, Deleter> font_;
    };

    // Where each character stands in each box, as EM_POSFROMCHAR answers.
    std::pair<std::vector<LRESULT>, std::vector<LRESULT>> PointsOfCharacters(std::size_t length)
    {
        std::vector<LRESULT> ours;
        std::vector<LRESULT> theirs;
        for (std::size_t index = 0; index < length; ++index)
        {
            const auto [our, their] = Ask(EM_POSFROMCHAR, index);
            ours.push_back(our);
            theirs.push_back(their);
        }
        return {ours, theirs};
    }

    std::unique_ptr<TForm1> form;
    HWND holder = nullptr;
    HWND edit = nullptr;
};

// Line breaks written out, so that a case names its text on one line.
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

TEST_F(Win32EditMessages, LinesAreAnsweredAsTheEditControlAnswersThem)
{
    std::wstring text = L"first line\r\nsecond\r\n\r\nthird\nfourth";
    for (int line = 0; line < 30; ++line)
        text += L"\r\nline " + std::to_wstring(line);
    SetBoth(text);

    const auto [lines, editLines] = Ask(EM_GETLINECOUNT);
    ASSERT_EQ(lines, editLines);
    for (int line = -1; line <= lines; ++line)
    {
        EXPECT_EQ(Ask(EM_LINEINDEX, static_cast<WPARAM>(line)).first,
                  Ask(EM_LINEINDEX, static_cast<WPARAM>(line)).second)
            << "line " << line;
        if (line >= 0)
        {
            EXPECT_EQ(Line(Ours(), line), Line(edit, line)) << "line " << line;
        }
    }
    for (int index = -1; index <= static_cast<int>(text.size()); ++index)
    {
        const auto [ourLine, editLine] = Ask(EM_LINEFROMCHAR, static_cast<WPARAM>(index));
        EXPECT_EQ(ourLine, editLine) << "character " << index;
        const auto [ourLength, editLength] = Ask(EM_LINELENGTH, static_cast<WPARAM>(index));
        EXPECT_EQ(ourLength, editLength) << "character " << index;
    }

    // With a selection, -1 asks about the selection's lines.
    EXPECT_EQ(Ask(EM_SETSEL, 3, 15).first, Ask(EM_SETSEL, 3, 15).second);
    EXPECT_EQ(Ask(EM_LINEFROMCHAR, static_cast<WPARAM>(-1)).first,
              Ask(EM_LINEFROMCHAR, static_cast<WPARAM>(-1)).second);
    EXPECT_EQ(Ask(EM_LINELENGTH, static_cast<WPARAM>(-1)).first,
              Ask(EM_LINELENGTH, static_cast<WPARAM>(-1)).second);

    // Scrolling by lines and by pages, and the first line in sight after each.
    EXPECT_EQ(Ask(EM_LINESCROLL, 0, 4).first, Ask(EM_LINESCROLL, 0, 4).second);
    EXPECT_EQ(Ask(EM_GETFIRSTVISIBLELINE).first, Ask(EM_GETFIRSTVISIBLELINE).second);
    for (const WPARAM request : {SB_LINEDOWN, SB_PAGEDOWN, SB_LINEUP, SB_PAGEUP})
    {
        const auto [ours, theirs] = Ask(EM_SCROLL, request);
        EXPECT_EQ(ours, theirs) << "scroll request " << request;
        EXPECT_EQ(Ask(EM_GETFIRSTVISIBLELINE).first, Ask(EM_GETFIRSTVISIBLELINE).second)
            << "after scroll request " << request;
    }
    // A page up that the top cuts short: Wine's edit control says it scrolled the whole page;
    // ours says how far it did, as the edit control's documentation has it.
    const LRESULT top = SendMessageW(Ours(), EM_GETFIRSTVISIBLELINE, 0, 0);
    ASSERT_GT(top, 0);
    const auto [ours, theirs] = Ask(EM_SCROLL, SB_PAGEUP);
    EXPECT_EQ(ours, MAKELRESULT(static_cast<short>(-top), TRUE));
    EXPECT_EQ(HIWORD(theirs), TRUE);
    EXPECT_EQ(Ask(EM_GETFIRSTVISIBLELINE).first, 0);
    EXPECT_EQ(Ask(EM_GETFIRSTVISIBLELINE).second, 0);
}

TEST_F(Win32EditMessages, TheFormattingRectangleAndThePointsOfCharactersAreTheEditControls)
{
    SetBoth(L"ab\r\ncd ef");
    RECT ours{};
    RECT theirs{};
    SendMessageW(Ours(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&ours));
    SendMessageW(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&theirs));
    EXPECT_EQ(std::vector<LONG>({ours.left, ours.top, ours.right, ours.bottom}),
              std::vector<LONG>({theirs.left, theirs.top, theirs.right, theirs.bottom}));
    EXPECT_EQ(Ask(EM_GETMARGINS).first, Ask(EM_GETMARGINS).second);
    for (int index = 0; index < 9; ++index)
    {
        const LRESULT point = SendMessageW(edit, EM_POSFROMCHAR, index, 0);
        const LPARAM inside = MAKELPARAM(LOWORD(point) + 1, HIWORD(point) + 1);
        EXPECT_EQ(Ask(EM_CHARFROMPOS, 0, inside).first, Ask(EM_CHARFROMPOS, 0, inside).second)
            << "character " << index;
    }
}

// The edit control stops tabs every 32 dialog units of its font, counted from the row's start.
TEST_F(Win32EditMessages, TabsStopWhereTheEditControlsStop)
{
    const std::wstring texts[] = {L"\tx", L"ab\tx", L"\t\tx", L"abcdefghijklmnopqrstuvw\tx",
                                  L"one\ttwo three\tfour\r\n\tfive"};
    // The box's own font, and one whose average width and dialog unit part.
    for (const int height : {0, -16})
    {
        const std::optional<FontOfBoth> font =
            height != 0 ? std::make_optional<FontOfBoth>(*this, height) : std::nullopt;
        for (const std::wstring& text : texts)
        {
            SetBoth(text);
            const auto [ours, theirs] = PointsOfCharacters(text.size());
            EXPECT_EQ(ours, theirs) << "font height " << height << ", " << Visible(text);
        }
    }
}

// Only LF ends a line in the edit control, alone or after CR; CR CR LF is one line break. A
// CR alone and the other characters that end lines elsewhere stand in the row, where the
// characters stand as there too; but a row holding a separator the font lacks the edit control
// shapes in another font, its letters a pixel narrower, which ours does not follow.
TEST_F(Win32EditMessages, RowsEndAtTheEditControlsLineBreaks)
{
    const std::pair<std::wstring, bool> breaks[] = {
        {L"\r", true},       {L"\n", true},   {L"\r\n", true},    {L"\r\r\n", true},
        {L"\r\r\r\n", true}, {L"\n\r", true}, {L"\r\n\r", true},  {L"\v", true},
        {L"\f", true},       {L"\x85", true}, {L"\x2028", false}, {L"\x2029", false}};
    for (const auto& [lineBreak, samePlaces] : breaks)
    {
        const std::wstring text = L"ab" + lineBreak + L"cd";
        SetBoth(text);
        const auto [lines, editLines] = Ask(EM_GETLINECOUNT);
        EXPECT_EQ(lines, editLines) << Visible(text);
        for (int line = 0; line < editLines; ++line)
        {
            const auto [start, editStart] = Ask(EM_LINEINDEX, static_cast<WPARAM>(line));
            EXPECT_EQ(start, editStart) << Visible(text) << ", line " << line;
            EXPECT_EQ(Ask(EM_LINELENGTH, editStart).first, Ask(EM_LINELENGTH, editStart).second)
                << Visible(text) << ", line " << line;
        }
        const auto [ours, theirs] = PointsOfCharacters(text.size());
        if (samePlaces)
        {
            EXPECT_EQ(ours, theirs) << Visible(text);
        }
    }
}

// A row of words whose last word ends at the edge, its space after it past the edge: the edit
// control carries that word to the next row, where End leaves the caret in sight.
TEST_F(Win32EditMessages, AWordWhoseSpaceDoesNotFitGoesToTheNextRow)
{
    RECT format{};
    SendMessageW(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
    const HDC dc = GetDC(edit);
    const HGDIOBJ previous =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(edit, WM_GETFONT, 0, 0)));
    const auto width = [dc](const std::wstring& text)
    {
        SIZE size{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
        return size.cx;
    };
    // Wide words, then letters, the widest that still fit, until none does.
    std::wstring row;
    while (width(row + L"mmmmm  ") < format.right - format.left)
        row += L"mmmmm ";
    for (bool grown = true; grown;)
    {
        grown = false;
        for (const wchar_t letter : {L'm', L'w', L'a', L's', L'r', L'i'})
            if (width(row + letter) <= format.right - format.left)
            {
                row += letter;
                grown = true;
                break;
            }
    }
    const bool spacePastEdge = width(row + L' ') > format.right - format.left;
    SelectObject(dc, previous);
    ReleaseDC(edit, dc);
    ASSERT_TRUE(spacePastEdge);

    const std::wstring text = row + L" next words";
    SetBoth(text);
    const auto [lines, editLines] = Ask(EM_GETLINECOUNT);
    EXPECT_EQ(lines, editLines);
    EXPECT_EQ(Ask(EM_LINEINDEX, 1).first, Ask(EM_LINEINDEX, 1).second);
    const auto [ours, theirs] = PointsOfCharacters(text.size());
    EXPECT_EQ(ours, theirs);

    const auto caretAfterEnd = [](HWND box)
    {
        SetFocus(box);
        SendMessageW(box, EM_SETSEL, 1, 1);
        SendMessageW(box, WM_KEYDOWN, VK_END, 1);
        POINT caret{};
        GetCaretPos(&caret);
        return std::make_pair(caret.x, caret.y);
    };
    EXPECT_EQ(caretAfterEnd(Ours()), caretAfterEnd(edit));
}

// A selected line break shows as the edit control shows it: its row highlighted as far as the
// text goes, and no further.
TEST_F(Win32EditMessages, ASelectedLineBreakIsHighlightedAsInTheEditControl)
{
    SetBoth(L"ab\r\ncd");
    Ask(EM_SETSEL, 1, 5);
    // Whether each pixel along the middle of the first row, from the first character to the
    // right edge, has the selection's colour.
    const auto highlighted = [](HWND box)
    {
        SetFocus(box);
        UpdateWindow(box);
        const LRESULT first = SendMessageW(box, EM_POSFROMCHAR, 0, 0);
        const int rowHeight = HIWORD(SendMessageW(box, EM_POSFROMCHAR, 4, 0)) - HIWORD(first);
        RECT client;
        GetClientRect(box, &client);
        const HDC dc = GetDC(box);
        std::vector<bool> pixels;
        for (int x = LOWORD(first); x < client.right; ++x)
            pixels.push_back(GetPixel(dc, x, HIWORD(first) + rowHeight / 2) ==
                             GetSysColor(COLOR_HIGHLIGHT));
        ReleaseDC(box, dc);
        return pixels;
    };
    const std::vector<bool> ours = highlighted(Ours());
    const std::vector<bool> theirs = highlighted(edit);
    ASSERT_EQ(ours.size(), theirs.size());
    // The selected character in both, and nothing right of the text in either.
    const auto x = [this](int index) { return LOWORD(Ask(EM_POSFROMCHAR, index).second); };
    const auto selected = static_cast<std::ptrdiff_t>(x(1) - x(0));
    const auto textEnd = static_cast<std::size_t>(x(2) - x(0));
    for (const std::vector<bool>* pixels : {&ours, &theirs})
        EXPECT_GT(std::count(pixels->begin() + selected, pixels->begin() + textEnd, true), 0);
    EXPECT_EQ(std::vector<bool>(ours.begin() + textEnd + 1, ours.end()),
              std::vector<bool>(theirs.begin() + textEnd + 1, theirs.end()));
}

// Two fresh boxes, ours and the edit control, in a window that counts what each tells it.
class NotifyingBoxes
{
public:
    explicit NotifyingBoxes(HFONT font)
    {
        static const ATOM counting = []
        {
            WNDCLASSEXW windowClass{};
            windowClass.cbSize = sizeof windowClass;
            windowClass.lpfnWndProc = Counted;
            windowClass.hInstance = GetModuleHandleW(nullptr);
            windowClass.lpszClassName = L"KelvornNotificationCounter";
            return RegisterClassExW(&windowClass);
        }();
        parent_ = CreateWindowExW(0, MAKEINTATOM(counting), L"", WS_POPUP, 0, 0, 400, 200, nullptr,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
        const DWORD style = WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOVSCROLL;
        for (const wchar_t* windowClass : {TextBoxWin::ClassName(), L"EDIT"})
        {
            boxes_.push_back(CreateWindowExW(WS_EX_CLIENTEDGE, windowClass, L"", style, 0, 0, 300,
                                             100, parent_, nullptr, GetModuleHandleW(nullptr),
                                             nullptr));
            SendMessageW(boxes_.back(), WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        }
    }
    ~NotifyingBoxes()
    {
        DestroyWindow(parent_);
        FullLimits().clear();
    }
    NotifyingBoxes(const NotifyingBoxes&) = delete;
    NotifyingBoxes& operator=(const NotifyingBoxes&) = delete;

    HWND Ours() const { return boxes_[0]; }
    HWND Theirs() const { return boxes_[1]; }
    // How often the box has told of edits its limit cut or refused.
    static int& FullLimit(HWND box) { return FullLimits()[box]; }

private:
    static std::map<HWND, int>& FullLimits()
    {
        static std::map<HWND, int> counts;
        return counts;
    }
    static LRESULT CALLBACK Counted(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_COMMAND && HIWORD(wParam) == EN_MAXTEXT)
            ++FullLimit(reinterpret_cast<HWND>(lParam));
        return DefWindowProcW(window, message, wParam, lParam);
    }

    HWND parent_ = nullptr;
    std::vector<HWND> boxes_;
};

// A box's text and selection after an edit, and how often it told of its limit.
struct LimitedEdit
{
    std::wstring text;
    DWORD start = 0;
    DWORD end = 0;
    int limitReached = 0;

    bool operator==(const LimitedEdit&) const = default;
};

void PrintTo(const LimitedEdit& edit, std::ostream* out)
{
    *out << "\"" << Visible(edit.text) << "\" " << edit.start << "-" << edit.end << ", told "
         << edit.limitReached;
}

// The limit is the edit control's before any is set and after each request; typing, pastes and
// replacements past it are cut to fit, and the parent is told, as by the edit control. Setting
// the text is not limited.
TEST_F(Win32EditMessages, TheTextLimitCutsEditsAsTheEditControlCutsThem)
{
    const NotifyingBoxes boxes(reinterpret_cast<HFONT>(SendMessageW(Ours(), WM_GETFONT, 0, 0)));
    const auto askBoth = [&](UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
    {
        return std::make_pair(SendMessageW(boxes.Ours(), message, wParam, lParam),
                              SendMessageW(boxes.Theirs(), message, wParam, lParam));
    };
    const auto [limit, editLimit] = askBoth(EM_GETLIMITTEXT);
    EXPECT_EQ(limit, editLimit) << "before any is set";
    for (const WPARAM asked :
         {WPARAM{0}, WPARAM{10}, static_cast<WPARAM>(-1), WPARAM{0x80000000u}, WPARAM{0x7FFFFFFE}})
    {
        askBoth(EM_SETLIMITTEXT, asked);
        const auto [now, editNow] = askBoth(EM_GETLIMITTEXT);
        EXPECT_EQ(now, editNow) << "after a limit of " << asked;
    }

    enum class Way
    {
        ReplaceSelection,
        ReplaceSelectionForGood,
        Paste,
        Typing,
        SetText,
    };
    struct Case
    {
        const wchar_t* text;
        int start;
        int end;
        const wchar_t* inserted;
        Way way;
    };
    const Case cases[] = {
        {L"abcdefgh", 8, 8, L"12345", Way::ReplaceSelection},
        {L"abcdefgh", 8, 8, L"12345", Way::ReplaceSelectionForGood},
        {L"abcdefgh", 8, 8, L"12345", Way::Paste},
        {L"abcdefgh", 8, 8, L"12345", Way::Typing},
        {L"abcdefgh", 8, 8, L"123456789012", Way::SetText},
        {L"abcdefgh", 2, 6, L"123456", Way::Paste},
        {L"abcdefghij", 4, 4, L"1", Way::Paste},
        {L"abcdefghij", 4, 4, L"1", Way::Typing},
        {L"abcdefghijkl", 2, 5, L"123456", Way::Paste},
        {L"abcdefghijkl", 2, 5, L"x", Way::Typing},
        {L"abcdefghijkl", 2, 3, L"123", Way::ReplaceSelection},
        {L"abcdefgh", 8, 8, L"1\r\n2", Way::Paste},
    };
    const auto apply = [](const Case& change, HWND box)
    {
        SendMessageW(box, EM_SETLIMITTEXT, 10, 0);
        SendMessageW(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(change.text));
        SendMessageW(box, EM_SETSEL, static_cast<WPARAM>(change.start), change.end);
        NotifyingBoxes::FullLimit(box) = 0;
        const std::wstring inserted(change.inserted);
        switch (change.way)
        {
        case Way::ReplaceSelection:
        case Way::ReplaceSelectionForGood:
            SendMessageW(box, EM_REPLACESEL, change.way == Way::ReplaceSelection,
                         reinterpret_cast<LPARAM>(inserted.c_str()));
            break;
        case Way::Paste:
            WindowDriver::SetClipboard(
                TextToUtf8(std::u16string(inserted.begin(), inserted.end())));
            SendMessageW(box, WM_PASTE, 0, 0);
            break;
        case Way::Typing:
            for (const wchar_t c : inserted)
                SendMessageW(box, WM_CHAR, c, 1);
            break;
        case Way::SetText:
            SendMessageW(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(inserted.c_str()));
            break;
        }
        LimitedEdit result;
        std::vector<wchar_t> buffer(64, L'\0');
        GetWindowTextW(box, buffer.data(), static_cast<int>(buffer.size()));
        result.text = buffer.data();
        SendMessageW(box, EM_GETSEL, reinterpret_cast<WPARAM>(&result.start),
                     reinterpret_cast<LPARAM>(&result.end));
        result.limitReached = NotifyingBoxes::FullLimit(box);
        return result;
    };
    for (const Case& change : cases)
    {
        EXPECT_EQ(apply(change, boxes.Ours()), apply(change, boxes.Theirs()))
            << Visible(change.text) << " " << change.start << "-" << change.end << " + "
            << Visible(change.inserted) << " by way " << static_cast<int>(change.way);
    }
}

// Page Down moves the caret as many lines as are in sight.
TEST_F(Win32EditMessages, PageDownMovesAPageOfLines)
{
    std::wstring text = L"top";
    for (int line = 0; line < 40; ++line)
        text += L"\r\nline " + std::to_wstring(line);
    SetBoth(text);
    Ask(EM_SETSEL, 0, 0);
    for (int press = 0; press < 2; ++press)
    {
        Ask(WM_KEYDOWN, VK_NEXT, 1);
        DWORD ours = 0;
        DWORD theirs = 0;
        SendMessageW(Ours(), EM_GETSEL, reinterpret_cast<WPARAM>(&ours), 0);
        SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&theirs), 0);
        EXPECT_EQ(Ask(EM_LINEFROMCHAR, ours).first, Ask(EM_LINEFROMCHAR, theirs).second)
            << "after " << press + 1 << " presses";
    }
}

// Typing sets the modification flag that a new text clears, and a program can set it either way.
TEST_F(Win32EditMessages, TheModificationFlagFollowsTheUsersEdits)
{
    SetBoth(L"text");
    EXPECT_EQ(Ask(EM_GETMODIFY).first, Ask(EM_GETMODIFY).second);
    form->Memo1->SetFocus();
    WindowDriver::Type(u"a");
    SendMessageW(edit, WM_CHAR, L'a', 1);
    EXPECT_EQ(Ask(EM_GETMODIFY).first, Ask(EM_GETMODIFY).second);
    EXPECT_NE(Ask(EM_GETMODIFY).first, 0);
    Ask(EM_SETMODIFY, FALSE);
    EXPECT_EQ(Ask(EM_GETMODIFY).first, 0);
    Ask(EM_SETMODIFY, TRUE);
    SetBoth(L"new");
    EXPECT_EQ(Ask(EM_GETMODIFY).first, Ask(EM_GETMODIFY).second);
}

// Dialog managers and tools tell a text box by what it answers here: with or without the key
// in question, read-only or not, Enter wanted or not.
TEST_F(Win32EditMessages, TheDialogCodeIsTheMultiLineEditControls)
{
    const HWND lower = form->Memo2->NativeControl().edit;
    struct Asked
    {
        UINT message;
        WPARAM key;
    };
    const Asked cases[] = {{0, 0},
                           {WM_KEYDOWN, VK_RETURN},
                           {WM_KEYDOWN, VK_TAB},
                           {WM_KEYDOWN, VK_ESCAPE},
                           {WM_KEYDOWN, VK_LEFT},
                           {WM_KEYDOWN, 'A'},
                           {WM_CHAR, L'a'},
                           {WM_CHAR, L'\r'}};
    const LONG plain = GetWindowLongW(edit, GWL_STYLE);
    for (const LONG styles : {0L, static_cast<LONG>(ES_WANTRETURN)})
    {
        SetWindowLongW(edit, GWL_STYLE, plain | styles);
        for (const Asked& asked : cases)
        {
            MSG message{};
            message.message = asked.message;
            message.wParam = asked.key;
            const LPARAM key = asked.message != 0 ? reinterpret_cast<LPARAM>(&message) : 0;
            message.hwnd = edit;
            const LRESULT theirs = SendMessageW(edit, WM_GETDLGCODE, asked.key, key);
            message.hwnd = Ours();
            EXPECT_EQ(SendMessageW(Ours(), WM_GETDLGCODE, asked.key, key), theirs)
                << "message " << asked.message << ", key " << asked.key << ", styles " << styles;
            SendMessageW(edit, EM_SETREADONLY, TRUE, 0);
            message.hwnd = edit;
            const LRESULT readOnly = SendMessageW(edit, WM_GETDLGCODE, asked.key, key);
            SendMessageW(edit, EM_SETREADONLY, FALSE, 0);
            message.hwnd = lower;
            EXPECT_EQ(SendMessageW(lower, WM_GETDLGCODE, asked.key, key), readOnly)
                << "read-only, message " << asked.message << ", key " << asked.key;
        }
    }
}

// A screen reader's Active Accessibility client asks the box's object for more than
// IAccessible: its children to enumerate, its window, its services. Ours gives what the edit
// control's gives, and answers alike.
TEST_F(Win32EditMessages, TheAccessibleObjectOffersTheEditControlsInterfaces)
{
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    {
        const auto objectOf = [](HWND window)
        {
            ComPtr<IAccessible> object;
            AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT),
                                       IID_PPV_ARGS(&object));
            return object;
        };
        const ComPtr<IAccessible> ours = objectOf(Ours());
        const ComPtr<IAccessible> theirs = objectOf(edit);
        ASSERT_NE(ours, nullptr);
        ASSERT_NE(theirs, nullptr);

        const IID offered[] = {__uuidof(IUnknown),         __uuidof(IDispatch),
                               __uuidof(IAccessible),      __uuidof(IEnumVARIANT),
                               __uuidof(IServiceProvider), __uuidof(IOleWindow),
                               IID_IAccIdentity,           __uuidof(IStream)};
        for (const IID& id : offered)
        {
            ComPtr<IUnknown> fromOurs;
            ComPtr<IUnknown> fromTheirs;
            EXPECT_EQ(SUCCEEDED(ours->QueryInterface(
                          id, reinterpret_cast<void**>(fromOurs.GetAddressOf()))),
                      SUCCEEDED(theirs->QueryInterface(
                          id, reinterpret_cast<void**>(fromTheirs.GetAddressOf()))))
                << "interface " << id.Data1;
        }

        // Every interface leads back to the same object.
        ComPtr<IEnumVARIANT> children;
        ComPtr<IEnumVARIANT> theirChildren;
        ASSERT_TRUE(SUCCEEDED(ours.As(&children)));
        ASSERT_TRUE(SUCCEEDED(theirs.As(&theirChildren)));
        ComPtr<IUnknown> identity;
        ComPtr<IUnknown> childrenIdentity;
        ours.As(&identity);
        children.As(&childrenIdentity);
        EXPECT_EQ(identity, childrenIdentity);

        // No children, counted alike.
        VARIANT child{};
        ULONG fetched = 99;
        ULONG theirFetched = 99;
        EXPECT_EQ(children->Next(1, &child, &fetched),
                  theirChildren->Next(1, &child, &theirFetched));
        EXPECT_EQ(fetched, theirFetched);
        EXPECT_EQ(children->Skip(1), theirChildren->Skip(1));
        EXPECT_EQ(children->Reset(), theirChildren->Reset());

        ComPtr<IOleWindow> window;
        ASSERT_TRUE(SUCCEEDED(ours.As(&window)));
        HWND reported = nullptr;
        EXPECT_EQ(window->GetWindow(&reported), S_OK);
        EXPECT_EQ(reported, Ours());

        ComPtr<IServiceProvider> services;
        ComPtr<IServiceProvider> theirServices;
        ASSERT_TRUE(SUCCEEDED(ours.As(&services)));
        ASSERT_TRUE(SUCCEEDED(theirs.As(&theirServices)));
        const std::pair<GUID, IID> asked[] = {{IIS_IsOleaccProxy, __uuidof(IUnknown)},
                                              {__uuidof(IAccessible), __uuidof(IAccessible)},
                                              {__uuidof(IAccessible), __uuidof(IUnknown)},
                                              {__uuidof(IServiceProvider), __uuidof(IUnknown)}};
        for (const auto& [service, id] : asked)
        {
            ComPtr<IUnknown> fromOurs;
            ComPtr<IUnknown> fromTheirs;
            EXPECT_EQ(services->QueryService(service, id,
                                             reinterpret_cast<void**>(fromOurs.GetAddressOf())),
                      theirServices->QueryService(
                          service, id, reinterpret_cast<void**>(fromTheirs.GetAddressOf())))
                << "service " << service.Data1 << ", interface " << id.Data1;
        }
    }
    CoUninitialize();
}

} // namespace
