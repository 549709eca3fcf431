// How the multi-line edit control lays its text out and shows it, asked of our box and of an
// edit control made alike (ParityBoxes): where rows end and words are found, its margins and
// formatting rectangle, its fonts and tab stops, a program's word-break function, soft line
// breaks, and the box printed as it is shown. Where Microsoft's documentation says otherwise
// than Wine's edit control does, the row holds what is documented and says so.

#include "ParityBoxes.h"
#include "WindowDriver.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

using Parity::Boxes;
using Parity::LineStartsOf;
using Parity::SelectionOf;
using Parity::TextOf;
using Parity::Visible;

const std::wstring Spaces(std::size_t count)
{
    return std::wstring(count, L' ');
}

// Rows where the edit control's own rule and its documented one agree: blanks between words.
TEST(Win32LayoutParity, RowsEndWhereTheEditControlEndsThem)
{
    const std::wstring texts[] = {
        L"word     word          word      word word         word",
        L"word" + Spaces(61) + L"word",
        Spaces(52) + L"word word",
        L"ab cd" + Spaces(60),
        L"abcdefghijklmnopqrstuvwxyz abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz",
        L"ab abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz",
        L"one two three four five six seven eight nine ten eleven twelve",
        L"x  y   z    w     v      u       t        s         r          q",
    };
    for (const int width : {120, 200, 300})
    {
        const Boxes boxes(Boxes::MultiLine, {width, 200});
        for (const std::wstring& text : texts)
        {
            boxes.SetText(text);
            EXPECT_EQ(LineStartsOf(boxes.Ours()), LineStartsOf(boxes.Theirs()))
                << "width " << width << ": " << Visible(text);
        }
    }
}

// The documented default word-break function, which breaks at blanks alone: given to the edit
// control, it finds words as documented where Wine's own rule finds more (after hyphens and
// punctuation, between ideographs, before a backslash after a letter).
int CALLBACK DocumentedWordBreaks(LPWSTR text, int at, int count, int code)
{
    const auto blank = [&](int index) { return text[index] == L' ' || text[index] == L'\t'; };
    int index = at;
    switch (code)
    {
    case WB_ISDELIMITER:
        return at < count && blank(at);
    case WB_LEFT:
        while (index > 0 && blank(index - 1))
            --index;
        while (index > 0 && !blank(index - 1))
            --index;
        return index;
    case WB_RIGHT:
        while (index < count && !blank(index))
            ++index;
        while (index < count && blank(index))
            ++index;
        return index;
    default:
        return 0;
    }
}

// Where the documentation ends rows: "looking for the first word that does not fit on the
// current screen line", a word running to the next space and taking the spaces after it, "the
// Wordwrap function places this word at the beginning of the next line". A word that does not
// fit even alone is broken where Wine's edit control breaks it, before the last character that
// fits; the documentation says nothing of it. Measured in the box's font and formatting
// rectangle.
std::vector<LRESULT> DocumentedRows(HWND box, const std::wstring& text)
{
    RECT format{};
    SendMessageW(box, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
    const LONG room = format.right - format.left;
    const HDC dc = GetDC(box);
    const HGDIOBJ previous =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(box, WM_GETFONT, 0, 0)));
    const auto width = [&](std::size_t from, std::size_t to)
    {
        SIZE size{};
        GetTextExtentPoint32W(dc, text.data() + from, static_cast<int>(to - from), &size);
        return size.cx;
    };
    std::vector<LRESULT> starts{0};
    for (std::size_t start = 0; width(start, text.size()) > room;)
    {
        std::size_t end = start;
        while (end < text.size())
        {
            std::size_t after = end;
            while (after < text.size() && text[after] != L' ')
                ++after;
            while (after < text.size() && text[after] == L' ')
                ++after;
            if (width(start, after) > room)
                break;
            end = after;
        }
        if (end == start)
        {
            int fit = 0;
            SIZE size{};
            GetTextExtentExPointW(dc, text.data() + start, static_cast<int>(text.size() - start),
                                  room, &fit, nullptr, &size);
            end = start + static_cast<std::size_t>(std::max(1, fit - 1));
        }
        starts.push_back(static_cast<LRESULT>(end));
        start = end;
    }
    SelectObject(dc, previous);
    ReleaseDC(box, dc);
    return starts;
}

const std::vector<std::wstring> DocumentedTexts = {
    L"state-of-the-art state-of-the-art state-of-the-art",
    L"a,b.c;d:e!f?g(h)i[j]k{l}m/n%o$p#q&r*s+t=u<v>w|x~y\"z'a",
    L"one, two. three; four: five! six? (seven) [eight] ten/eleven",
    L"12-34 56.78 9,000 $100 100% #tag @me e-mail/path/to/file.txt",
    L"\x4F60\x597D\x4E16\x754C\x4F60\x597D\x4E16\x754C\x3002\x4F60\x597D\x4E16\x754C\x4F60"
    L"\x597D\x4E16\x754C\x3001\x4F60\x597D",
};

// Wine's edit control also carries the word before the first one that does not fit to the next
// row, in about one row of twelve of such words; the documentation carries that word alone.
const std::vector<std::wstring> DocumentedWords = {
    L"a b c d e f g h i j k l m n o p q r s t u v w x y z a b c d e f",
    L"yqsyg  y l agnjxn  ejgjy a qpledhg  bwwhlj slik pq glfg   owlr svll azjcgam",
    L"ytuwmvc crkxlzf   fiaybc l ohbsf bxv   tqfet   rlvvxak i iqzk vtaa hkmh lq  z ql",
};

TEST(Win32LayoutParity, RowsEndAsDocumented)
{
    for (const int width : {120, 200, 300})
    {
        const Boxes boxes(Boxes::MultiLine, {width, 200});
        for (const auto* texts : {&DocumentedTexts, &DocumentedWords})
            for (const std::wstring& text : *texts)
            {
                boxes.SetText(text);
                EXPECT_EQ(LineStartsOf(boxes.Ours()), DocumentedRows(boxes.Ours(), text))
                    << "width " << width << ": " << Visible(text);
            }
    }
}

// A double click takes the word under the pointer and the blanks after it; Ctrl+Left goes to the
// start of the word before the caret.
TEST(Win32LayoutParity, WordsAreFoundAtBlanksAsDocumented)
{
    const Boxes boxes(Boxes::MultiLine, {600, 100});
    SendMessageW(boxes.Theirs(), EM_SETWORDBREAKPROC, 0,
                 reinterpret_cast<LPARAM>(DocumentedWordBreaks));
    for (const std::wstring& text : DocumentedTexts)
    {
        boxes.SetText(text);
        for (int index = 0; index < static_cast<int>(text.size()); ++index)
        {
            std::vector<std::pair<DWORD, DWORD>> words;
            for (const HWND box : boxes.Both())
            {
                const LRESULT corner = SendMessageW(box, EM_POSFROMCHAR, index, 0);
                const LPARAM at = MAKELPARAM(LOWORD(corner) + 1, HIWORD(corner) + 3);
                for (const UINT press : {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK})
                {
                    SendMessageW(box, press, MK_LBUTTON, at);
                    SendMessageW(box, WM_LBUTTONUP, 0, at);
                }
                words.push_back(SelectionOf(box));
            }
            EXPECT_EQ(words[0], words[1]) << "double click at " << index << ": " << Visible(text);
            const Parity::ControlHeld control;
            boxes.Ask(EM_SETSEL, static_cast<WPARAM>(index), index);
            boxes.Ask(WM_KEYDOWN, VK_LEFT, 1);
            EXPECT_EQ(SelectionOf(boxes.Ours()), SelectionOf(boxes.Theirs()))
                << "Ctrl+Left from " << index << ": " << Visible(text);
        }
    }
}

// The formatting rectangle and the margins after each step, as EM_GETRECT, EM_GETMARGINS and
// the first character's place say them.
struct Formatting
{
    RECT rectangle{};
    LRESULT margins = 0;
    LRESULT firstPlace = 0;

    bool operator==(const Formatting& other) const
    {
        return EqualRect(&rectangle, &other.rectangle) && margins == other.margins &&
               firstPlace == other.firstPlace;
    }
};

void PrintTo(const Formatting& formatting, std::ostream* out)
{
    const RECT& r = formatting.rectangle;
    *out << "rectangle " << r.left << "," << r.top << "," << r.right << "," << r.bottom
         << ", margins " << LOWORD(formatting.margins) << "," << HIWORD(formatting.margins)
         << ", first at " << LOWORD(formatting.firstPlace) << "," << HIWORD(formatting.firstPlace);
}

Formatting FormattingOf(HWND box)
{
    Formatting formatting;
    SendMessageW(box, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&formatting.rectangle));
    formatting.margins = SendMessageW(box, EM_GETMARGINS, 0, 0);
    formatting.firstPlace = SendMessageW(box, EM_POSFROMCHAR, 0, 0);
    return formatting;
}

class Font
{
public:
    Font(int height, int weight, const wchar_t* face)
        : font_(CreateFontW(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                            OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH,
                            face))
    {
    }
    ~Font() { DeleteObject(font_); }
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    WPARAM Handle() const { return reinterpret_cast<WPARAM>(font_); }

private:
    HFONT font_;
};

TEST(Win32LayoutParity, MarginsFontsAndTheFormattingRectangleAreApplied)
{
    const Boxes boxes;
    std::wstring words;
    for (int word = 0; word < 30; ++word)
        words += L"word" + std::to_wstring(word) + L" ";
    boxes.SetText(words);
    const Font larger(-14, FW_NORMAL, L"Tahoma");
    const Font bold(-13, FW_BOLD, L"Tahoma");
    const RECT small{20, 10, 200, 80};
    const RECT tall{10, 20, 100, 200};
    const auto rectangle = [](const RECT& r) { return reinterpret_cast<LPARAM>(&r); };
    struct Step
    {
        const char* name;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    const Step steps[] = {
        {"both margins", EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(10, 20)},
        {"the left margin", EM_SETMARGINS, EC_LEFTMARGIN, MAKELPARAM(3, 99)},
        {"the font's right margin", EM_SETMARGINS, EC_RIGHTMARGIN, MAKELPARAM(0, EC_USEFONTINFO)},
        {"EC_USEFONTINFO as wParam", EM_SETMARGINS, EC_USEFONTINFO, 0},
        {"the font's margins", EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN,
         MAKELPARAM(EC_USEFONTINFO, EC_USEFONTINFO)},
        {"margins, then a larger font", EM_SETMARGINS, EC_LEFTMARGIN, 9},
        {"a larger font", WM_SETFONT, larger.Handle(), TRUE},
        {"a bold font, not redrawn", WM_SETFONT, bold.Handle(), FALSE},
        {"the system's font", WM_SETFONT, 0, TRUE},
        {"the box's font", WM_SETFONT, reinterpret_cast<WPARAM>(boxes.Font()), TRUE},
        {"a formatting rectangle", EM_SETRECT, 0, rectangle(small)},
        {"margins in it", EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(5, 5)},
        {"a taller one, not redrawn", EM_SETRECTNP, 0, rectangle(tall)},
        {"a new font", WM_SETFONT, reinterpret_cast<WPARAM>(boxes.Font()), TRUE},
    };
    EXPECT_EQ(FormattingOf(boxes.Ours()), FormattingOf(boxes.Theirs())) << "at first";
    for (const Step& step : steps)
    {
        boxes.Ask(step.message, step.wParam, step.lParam);
        EXPECT_EQ(FormattingOf(boxes.Ours()), FormattingOf(boxes.Theirs())) << step.name;
        // The rows follow, in the box's width and font.
        EXPECT_EQ(LineStartsOf(boxes.Ours()), DocumentedRows(boxes.Ours(), words)) << step.name;
    }

    // Documented: no rectangle is the default one (Wine's keeps the last), and a rectangle set
    // stays whatever the window's size (Wine's goes back to the default).
    const Formatting initial = FormattingOf(boxes.Theirs());
    boxes.Ask(EM_SETRECT, 0, rectangle(small));
    SendMessageW(boxes.Ours(), EM_SETRECT, 0, 0);
    EXPECT_EQ(FormattingOf(boxes.Ours()), initial) << "no rectangle";
    SendMessageW(boxes.Ours(), EM_SETRECT, 0, rectangle(small));
    const Formatting set = FormattingOf(boxes.Ours());
    SetWindowPos(boxes.Ours(), nullptr, 0, 0, 320, 110, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(FormattingOf(boxes.Ours()), set) << "resized";
}

TEST(Win32LayoutParity, TabsStopWhereTheProgramSetsThem)
{
    const Boxes boxes(Boxes::MultiLine, {600, 100});
    const std::wstring text = L"a\tbb\tc\tddd\te\tf\tg\th";
    boxes.SetText(text);
    const std::vector<std::vector<UINT>> stops = {
        {}, {16}, {10, 50, 60}, {50, 20}, {0}, {4, 8, 12, 16, 20, 24, 28, 32}, {40}, {}};
    for (const std::vector<UINT>& set : stops)
    {
        const auto [answer, theirAnswer] = boxes.Ask(
            EM_SETTABSTOPS, set.size(), set.empty() ? 0 : reinterpret_cast<LPARAM>(set.data()));
        EXPECT_EQ(answer, theirAnswer);
        for (int index = 0; index <= static_cast<int>(text.size()); ++index)
        {
            const auto [place, theirPlace] = boxes.Ask(EM_POSFROMCHAR, index);
            EXPECT_EQ(place, theirPlace) << set.size() << " stops, character " << index;
        }
    }
}

// A program's function that takes hyphens for blanks, as the documentation suggests one may.
int CALLBACK HyphenatedWordBreaks(LPWSTR text, int at, int count, int code)
{
    const auto parts = [&](int index) { return text[index] == L'-' || text[index] == L' '; };
    int index = at;
    switch (code)
    {
    case WB_ISDELIMITER:
        return at < count && parts(at);
    case WB_LEFT:
        while (index > 0 && parts(index - 1))
            --index;
        while (index > 0 && !parts(index - 1))
            --index;
        return index;
    case WB_RIGHT:
        while (index < count && !parts(index))
            ++index;
        while (index < count && parts(index))
            ++index;
        return index;
    default:
        return 0;
    }
}

TEST(Win32LayoutParity, AProgramsWordBreakFunctionEndsRowsAndFindsWords)
{
    const Boxes boxes(Boxes::MultiLine, {120, 200});
    boxes.Ask(EM_SETWORDBREAKPROC, 0, reinterpret_cast<LPARAM>(HyphenatedWordBreaks));
    const auto [procedure, theirProcedure] = boxes.Ask(EM_GETWORDBREAKPROC);
    EXPECT_EQ(procedure, theirProcedure);
    EXPECT_EQ(procedure, reinterpret_cast<LRESULT>(HyphenatedWordBreaks));
    const std::wstring texts[] = {
        L"alpha-beta-gamma-delta-epsilon-zeta-eta-theta",
        L"alpha beta-gamma delta--epsilon zeta  eta-theta iota",
        L"aa-bb-cc dd-ee",
    };
    for (const std::wstring& text : texts)
    {
        boxes.SetText(text);
        EXPECT_EQ(LineStartsOf(boxes.Ours()), LineStartsOf(boxes.Theirs())) << Visible(text);
        const Parity::ControlHeld control;
        for (const WPARAM key : {VK_RIGHT, VK_LEFT})
            for (int index = 0; index <= static_cast<int>(text.size()); ++index)
            {
                boxes.Ask(EM_SETSEL, static_cast<WPARAM>(index), index);
                boxes.Ask(WM_KEYDOWN, key, 1);
                EXPECT_EQ(SelectionOf(boxes.Ours()), SelectionOf(boxes.Theirs()))
                    << (key == VK_RIGHT ? "Ctrl+Right" : "Ctrl+Left") << " from " << index << ": "
                    << Visible(text);
            }
    }
    boxes.Ask(EM_SETWORDBREAKPROC);
    EXPECT_EQ(boxes.Ask(EM_GETWORDBREAKPROC).first, 0);
    boxes.SetText(texts[0]);
    EXPECT_EQ(LineStartsOf(boxes.Ours()), DocumentedRows(boxes.Ours(), texts[0]))
        << "the box's own again";
}

// Documented: with EM_FMTLINES, WM_GETTEXT gives CR CR LF at the end of every row that was
// wrapped, and the rows stay as they are; Wine's edit control gives the text as it is.
TEST(Win32LayoutParity, SoftLineBreaksStandWhereRowsWereWrapped)
{
    const Boxes boxes(Boxes::MultiLine, {150, 200});
    const std::wstring text = L"one two three four five six\r\nseven eight nine ten eleven twelve";
    boxes.SetText(text);
    const std::vector<LRESULT> rows = LineStartsOf(boxes.Theirs());
    ASSERT_GT(rows.size(), 3u);
    std::wstring expected;
    for (std::size_t row = 0; row < rows.size(); ++row)
    {
        const auto start = static_cast<std::size_t>(rows[row]);
        const std::size_t end =
            row + 1 < rows.size() ? static_cast<std::size_t>(rows[row + 1]) : text.size();
        expected += text.substr(start, end - start);
        const bool hardBreak = end >= 2 && text.compare(end - 2, 2, L"\r\n") == 0;
        if (row + 1 < rows.size() && !hardBreak)
            expected += L"\r\r\n";
    }
    const auto [answer, theirAnswer] = boxes.Ask(EM_FMTLINES, TRUE);
    EXPECT_EQ(answer, theirAnswer);
    EXPECT_EQ(Visible(TextOf(boxes.Ours())), Visible(expected));
    EXPECT_EQ(SendMessageW(boxes.Ours(), WM_GETTEXTLENGTH, 0, 0),
              static_cast<LRESULT>(expected.size()));
    EXPECT_EQ(LineStartsOf(boxes.Ours()), rows);
    boxes.Ask(EM_FMTLINES, FALSE);
    EXPECT_EQ(TextOf(boxes.Ours()), text);
}

// The pixels of a box's client area, as the screen shows them and as PrintWindow paints them.
std::vector<COLORREF> Pixels(HWND box, bool printed)
{
    RECT client;
    GetClientRect(box, &client);
    const HDC screen = GetDC(box);
    const HDC memory = CreateCompatibleDC(screen);
    const HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
    const HGDIOBJ previous = SelectObject(memory, bitmap);
    if (printed)
        PrintWindow(box, memory, PW_CLIENTONLY);
    else
        BitBlt(memory, 0, 0, client.right, client.bottom, screen, 0, 0, SRCCOPY);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < client.bottom; ++y)
        for (int x = 0; x < client.right; ++x)
            pixels.push_back(GetPixel(memory, x, y));
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(box, screen);
    return pixels;
}

// Screenshots, thumbnails and magnifiers print the box, its text and selection as shown.
TEST(Win32LayoutParity, PrintWindowPaintsTheBoxAsItIsShown)
{
    const Boxes boxes(Boxes::MultiLine | ES_NOHIDESEL);
    boxes.SetText(L"printed as shown\r\nsecond line of the box");
    boxes.Ask(EM_SETSEL, 3, 20);
    for (const HWND box : boxes.Both())
    {
        const char* which = box == boxes.Ours() ? "ours" : "the edit control";
        UpdateWindow(box);
        WindowDriver::Settle();
        const std::vector<COLORREF> printed = Pixels(box, true);
        EXPECT_EQ(printed, Pixels(box, false)) << which;
        EXPECT_GT(std::count(printed.begin(), printed.end(), GetSysColor(COLOR_HIGHLIGHT)), 0)
            << which;
    }
}

} // namespace
