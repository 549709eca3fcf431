// What a UI Automation client reads from both boxes. Wine has no client side, so the tests call
// the element and its ranges as the system's core would, and measure the answers against what
// the box itself says through the edit control's messages (EM_LINEINDEX, EM_POSFROMCHAR).

#include "AutomationCore.h"
#include "MemoNative.h"
#include "TextBoxWin.h"
#include "TextBoxWinAutomation.h"
#include "Unit1.h"
#include "WindowDriver.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using Automation::ITextProvider;
using Automation::ITextRangeProvider;
using Automation::TextPatternRangeEndpoint_End;
using Automation::TextPatternRangeEndpoint_Start;
using Microsoft::WRL::ComPtr;

namespace
{

std::u16string TextOf(ITextRangeProvider* range, int maxLength = -1)
{
    BSTR text = nullptr;
    if (FAILED(range->GetText(maxLength, &text)) || text == nullptr)
        return u"(no text)";
    std::u16string result(reinterpret_cast<const char16_t*>(text), SysStringLen(text));
    SysFreeString(text);
    return result;
}

ComPtr<ITextRangeProvider> FirstOf(SAFEARRAY* ranges)
{
    ComPtr<ITextRangeProvider> range;
    LONG index = 0;
    ComPtr<IUnknown> element;
    if (ranges != nullptr && ranges->rgsabound[0].cElements == 1 &&
        SUCCEEDED(SafeArrayGetElement(ranges, &index, element.GetAddressOf())))
        element.As(&range);
    SafeArrayDestroy(ranges);
    return range;
}

// The system's core, as a client reaches an element through it: Wine has this much of the
// client side.
struct Core
{
    DECLARE_HANDLE(Node);
    using FromProvider = HRESULT(WINAPI*)(IRawElementProviderSimple*, Node*);
    using PropertyOf = HRESULT(WINAPI*)(Node, PROPERTYID, VARIANT*);
    using Release = BOOL(WINAPI*)(Node);

    template <typename Function> static Function Find(const char* name)
    {
        return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(
            GetProcAddress(GetModuleHandleW(L"uiautomationcore.dll"), name)));
    }

    // The property as the core reads it from the element.
    static VARIANT Property(IRawElementProviderSimple* element, PROPERTYID id)
    {
        VARIANT value{};
        Node node = nullptr;
        if (SUCCEEDED(Find<FromProvider>("UiaNodeFromProvider")(element, &node)))
        {
            Find<PropertyOf>("UiaGetPropertyValue")(node, id, &value);
            Find<Release>("UiaNodeRelease")(node);
        }
        return value;
    }
};

class Win32Automation : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        form = TForm::Create<TForm1>(nullptr);
        WindowDriver::Activate(*form);
    }
    void TearDown() override
    {
        form.reset();
        CoUninitialize();
    }

    HWND Upper() const { return form->Memo1->NativeControl().edit; }
    HWND Lower() const { return form->Memo2->NativeControl().edit; }

    static ComPtr<ITextProvider> TextPattern(HWND box)
    {
        ComPtr<ITextProvider> pattern;
        ComPtr<IUnknown> provider;
        if (const ComPtr<IRawElementProviderSimple> element = AutomationProviderOfView(box))
            if (SUCCEEDED(
                    element->GetPatternProvider(UIA_TextPatternId, provider.GetAddressOf())) &&
                provider != nullptr)
                provider.As(&pattern);
        return pattern;
    }
    static ComPtr<ITextRangeProvider> Document(HWND box)
    {
        ComPtr<ITextRangeProvider> range;
        if (const ComPtr<ITextProvider> pattern = TextPattern(box))
            pattern->get_DocumentRange(range.GetAddressOf());
        return range;
    }
    // The range [start, end) of the box's text in code units, as its selection gives it.
    static ComPtr<ITextRangeProvider> Span(HWND box, int start, int end)
    {
        SendMessageW(box, EM_SETSEL, start, end);
        SAFEARRAY* ranges = nullptr;
        TextPattern(box)->GetSelection(&ranges);
        return FirstOf(ranges);
    }
    // Where the range starts, in code units from the start of the text.
    static std::size_t StartOf(HWND box, ITextRangeProvider* range)
    {
        ComPtr<ITextRangeProvider> before;
        range->Clone(before.GetAddressOf());
        before->MoveEndpointByRange(TextPatternRangeEndpoint_End, range,
                                    TextPatternRangeEndpoint_Start);
        before->MoveEndpointByRange(TextPatternRangeEndpoint_Start, Document(box).Get(),
                                    TextPatternRangeEndpoint_Start);
        return TextOf(before.Get()).size();
    }
    // The text unit by unit, as a reader walks it: each unit's text, and the unit found again
    // by expanding a place at its start.
    static std::vector<std::u16string> Units(HWND box, Automation::TextUnit unit)
    {
        std::vector<std::u16string> units;
        ComPtr<ITextRangeProvider> range = Document(box);
        range->MoveEndpointByRange(TextPatternRangeEndpoint_End, range.Get(),
                                   TextPatternRangeEndpoint_Start);
        for (int guard = 0; guard < 1000; ++guard)
        {
            ComPtr<ITextRangeProvider> expanded;
            range->Clone(expanded.GetAddressOf());
            expanded->ExpandToEnclosingUnit(unit);
            int moved = 0;
            range->MoveEndpointByUnit(TextPatternRangeEndpoint_End, unit, 1, &moved);
            if (moved == 0)
                break;
            units.push_back(TextOf(range.Get()));
            BOOL same = FALSE;
            expanded->Compare(range.Get(), &same);
            EXPECT_TRUE(same) << "unit " << unit << " at " << units.size();
            range->MoveEndpointByRange(TextPatternRangeEndpoint_Start, range.Get(),
                                       TextPatternRangeEndpoint_End);
        }
        return units;
    }
    // The rows as the box answers EM_LINEINDEX, each with its line break.
    static std::vector<std::u16string> Rows(HWND box, const std::u16string& text)
    {
        std::vector<std::u16string> rows;
        const auto count = static_cast<int>(SendMessageW(box, EM_GETLINECOUNT, 0, 0));
        for (int row = 0; row < count; ++row)
        {
            const auto start = static_cast<std::size_t>(SendMessageW(box, EM_LINEINDEX, row, 0));
            const std::size_t end =
                row + 1 < count
                    ? static_cast<std::size_t>(SendMessageW(box, EM_LINEINDEX, row + 1, 0))
                    : text.size();
            if (end > start)
                rows.push_back(text.substr(start, end - start));
        }
        return rows;
    }
    // The top left of the character at index, on the screen, as the box answers EM_POSFROMCHAR.
    static POINT ScreenPointOf(HWND box, int index)
    {
        const LRESULT point = SendMessageW(box, EM_POSFROMCHAR, index, 0);
        POINT screen{static_cast<short>(LOWORD(point)), static_cast<short>(HIWORD(point))};
        ClientToScreen(box, &screen);
        return screen;
    }
    static int RowHeight(HWND box)
    {
        RECT formatting{};
        SendMessageW(box, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&formatting));
        const auto font = reinterpret_cast<HFONT>(SendMessageW(box, WM_GETFONT, 0, 0));
        HDC dc = GetDC(box);
        const HGDIOBJ previous = SelectObject(dc, font);
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        SelectObject(dc, previous);
        ReleaseDC(box, dc);
        return metrics.tmHeight;
    }
    // A text of words that the upper box wraps into several rows.
    static std::u16string WrappedWords()
    {
        std::u16string text;
        for (int word = 0; word < 40; ++word)
            text += u"word" + std::u16string(1, static_cast<char16_t>(u'a' + word % 26)) + u" ";
        return text + u"\r\nlast";
    }

    std::unique_ptr<TForm1> form;
};

// The element: an edit control without a name, focusable, telling where the focus is, read-only
// as the box is, with the Value and Text patterns and the window's own provider beneath.
TEST_F(Win32Automation, EachBoxIsAnEditElement)
{
    form->Memo1->SetFocus();
    WindowDriver::Settle();
    for (const HWND box : {Upper(), Lower()})
    {
        SCOPED_TRACE(box == Upper() ? "upper" : "lower");
        EXPECT_NE(SendMessageW(box, WM_GETOBJECT, 0, static_cast<LPARAM>(Automation::RootObjectId)),
                  0);
        const ComPtr<IRawElementProviderSimple> element = AutomationProviderOfView(box);
        ASSERT_NE(element.Get(), nullptr);
        ProviderOptions options{};
        EXPECT_EQ(element->get_ProviderOptions(&options), S_OK);
        EXPECT_EQ(options, ProviderOptions_ServerSideProvider);
        ComPtr<IRawElementProviderSimple> host;
        EXPECT_EQ(element->get_HostRawElementProvider(host.GetAddressOf()), S_OK);
        EXPECT_NE(host.Get(), nullptr);

        const auto property = [&element](PROPERTYID id)
        {
            VARIANT value{};
            EXPECT_EQ(element->GetPropertyValue(id, &value), S_OK) << "property " << id;
            return value;
        };
        const VARIANT controlType = property(UIA_ControlTypePropertyId);
        EXPECT_EQ(controlType.vt, VT_I4);
        EXPECT_EQ(controlType.lVal, Automation::EditControlType);
        VARIANT name = property(UIA_NamePropertyId);
        EXPECT_EQ(name.vt, VT_BSTR);
        EXPECT_EQ(SysStringLen(name.bstrVal), 0u);
        VariantClear(&name);
        const bool focused = box == Upper();
        const std::pair<PROPERTYID, bool> flags[] = {{UIA_IsKeyboardFocusablePropertyId, true},
                                                     {UIA_HasKeyboardFocusPropertyId, focused},
                                                     {UIA_IsPasswordPropertyId, false}};
        for (const auto& [id, expected] : flags)
        {
            const VARIANT value = property(id);
            EXPECT_EQ(value.vt, VT_BOOL) << "property " << id;
            EXPECT_EQ(value.boolVal, expected ? VARIANT_TRUE : VARIANT_FALSE) << "property " << id;
        }
        EXPECT_EQ(property(UIA_AutomationIdPropertyId).vt, VT_EMPTY);
        const VARIANT throughCore = Core::Property(element.Get(), UIA_ControlTypePropertyId);
        EXPECT_EQ(throughCore.vt, VT_I4);
        EXPECT_EQ(throughCore.lVal, Automation::EditControlType);

        for (const PATTERNID pattern :
             {UIA_ValuePatternId, UIA_TextPatternId, UIA_InvokePatternId, UIA_ScrollPatternId})
        {
            ComPtr<IUnknown> provider;
            EXPECT_EQ(element->GetPatternProvider(pattern, provider.GetAddressOf()), S_OK);
            EXPECT_EQ(provider != nullptr,
                      pattern == UIA_ValuePatternId || pattern == UIA_TextPatternId)
                << "pattern " << pattern;
        }
        Automation::SupportedTextSelection selection{};
        EXPECT_EQ(TextPattern(box)->get_SupportedTextSelection(&selection), S_OK);
        EXPECT_EQ(selection, Automation::SupportedTextSelection_Single);
    }
}

// The Value pattern: the whole text; the upper box is written through it and the lower follows,
// the lower refuses.
TEST_F(Win32Automation, TheValueIsTheTextAndOnlyTheUpperBoxTakesOne)
{
    const auto valueOf = [](HWND box)
    {
        ComPtr<IUnknown> provider;
        ComPtr<Automation::IValueProvider> value;
        AutomationProviderOfView(box)->GetPatternProvider(UIA_ValuePatternId,
                                                          provider.GetAddressOf());
        provider.As(&value);
        return value;
    };
    const ComPtr<Automation::IValueProvider> upper = valueOf(Upper());
    const ComPtr<Automation::IValueProvider> lower = valueOf(Lower());
    ASSERT_NE(upper.Get(), nullptr);
    ASSERT_NE(lower.Get(), nullptr);
    BOOL readOnly = TRUE;
    EXPECT_EQ(upper->get_IsReadOnly(&readOnly), S_OK);
    EXPECT_FALSE(readOnly);
    EXPECT_EQ(lower->get_IsReadOnly(&readOnly), S_OK);
    EXPECT_TRUE(readOnly);

    EXPECT_EQ(upper->SetValue(L"A\U0001F600"), S_OK);
    WindowDriver::Settle();
    EXPECT_EQ(form->Memo1->Text(), u"A\U0001F600");
    EXPECT_EQ(form->Memo2->Text(), u"\\x41\\xF0\\x9F\\x98\\x80");
    BSTR value = nullptr;
    EXPECT_EQ(lower->get_Value(&value), S_OK);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(value), SysStringLen(value)),
              form->Memo2->Text());
    SysFreeString(value);
    EXPECT_EQ(lower->SetValue(L"x"), Automation::ElementNotEnabled);
    EXPECT_EQ(form->Memo2->Text(), u"\\x41\\xF0\\x9F\\x98\\x80");
}

// Each unit as a reader walks the text: characters as the caret steps (a surrogate pair and a
// CR LF whole), words as Ctrl+arrows find them, paragraphs between the edit control's line
// breaks (a CR alone is none), the format and the document whole. Rows are the box's own, as
// EM_LINEINDEX gives them.
TEST_F(Win32Automation, UnitsAreTheBoxsCharactersWordsRowsAndParagraphs)
{
    struct Case
    {
        std::u16string text;
        Automation::TextUnit unit;
        std::vector<std::u16string> units;
    };
    const Case cases[] = {
        {u"a\r\nb\U0001F600c\n",
         Automation::TextUnit_Character,
         {u"a", u"\r\n", u"b", u"\U0001F600", u"c", u"\n"}},
        {u"one two\r\nthree  four\t",
         Automation::TextUnit_Word,
         {u"one ", u"two\r\n", u"three  ", u"four\t"}},
        {u"  lead", Automation::TextUnit_Word, {u"  ", u"lead"}},
        {u"first\r\nsecond\nthird\rfourth",
         Automation::TextUnit_Paragraph,
         {u"first\r\n", u"second\n", u"third\rfourth"}},
        {u"ab\r\ncd", Automation::TextUnit_Format, {u"ab\r\ncd"}},
        {u"ab\r\ncd", Automation::TextUnit_Document, {u"ab\r\ncd"}},
        {u"", Automation::TextUnit_Document, {}},
    };
    for (const Case& c : cases)
    {
        form->Memo1->SetText(c.text);
        EXPECT_EQ(Units(Upper(), c.unit), c.units) << "unit " << c.unit;
    }

    const std::u16string wrapped = WrappedWords();
    form->Memo1->SetText(wrapped);
    const std::vector<std::u16string> rows = Rows(Upper(), wrapped);
    ASSERT_GT(rows.size(), 2u);
    EXPECT_EQ(Units(Upper(), Automation::TextUnit_Line), rows);
    // The wrapped rows are one paragraph.
    EXPECT_EQ(Units(Upper(), Automation::TextUnit_Paragraph),
              (std::vector<std::u16string>{wrapped.substr(0, wrapped.find(u"last")), u"last"}));
}

// A page is the rows in sight, and the visible range is the first of them.
TEST_F(Win32Automation, APageIsTheRowsInSight)
{
    std::u16string text;
    for (int line = 0; line < 60; ++line)
        text += u"line " + std::u16string(1, static_cast<char16_t>(u'A' + line % 26)) + u"\r\n";
    form->Memo1->SetText(text);
    SendMessageW(Upper(), EM_LINESCROLL, 0, 3);
    RECT formatting{};
    SendMessageW(Upper(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&formatting));
    const int visible = (formatting.bottom - formatting.top) / RowHeight(Upper());
    const auto top = static_cast<int>(SendMessageW(Upper(), EM_GETFIRSTVISIBLELINE, 0, 0));
    ASSERT_EQ(top, 3);
    ASSERT_GT(visible, 1);
    const auto lineIndex = [this](int line)
    { return static_cast<std::size_t>(SendMessageW(Upper(), EM_LINEINDEX, line, 0)); };

    SAFEARRAY* ranges = nullptr;
    ASSERT_EQ(TextPattern(Upper())->GetVisibleRanges(&ranges), S_OK);
    const ComPtr<ITextRangeProvider> inSight = FirstOf(ranges);
    ASSERT_NE(inSight.Get(), nullptr);
    const std::u16string page =
        text.substr(lineIndex(top), lineIndex(top + visible) - lineIndex(top));
    EXPECT_EQ(TextOf(inSight.Get()), page);

    const std::vector<std::u16string> pages = Units(Upper(), Automation::TextUnit_Page);
    ASSERT_GE(pages.size(), 3u);
    // The rows above the first in sight make a page cut short.
    EXPECT_EQ(pages[0], text.substr(0, lineIndex(top)));
    EXPECT_EQ(pages[1], page);
}

// Moving a place, a unit or one end, by the documented rules: a range moves as a whole unit
// from the unit it starts in, and stops short at the ends of the text, saying how far it went.
TEST_F(Win32Automation, RangesMoveByUnitsAndStopAtTheEnds)
{
    form->Memo1->SetText(u"one two\r\nthree");
    struct Case
    {
        int start;
        int end;
        Automation::TextUnit unit;
        int count;
        int moved;
        std::u16string text;
        std::size_t startAfter;
    };
    const Case moves[] = {
        {0, 0, Automation::TextUnit_Word, 2, 2, u"", 9},
        {1, 2, Automation::TextUnit_Word, 1, 1, u"two\r\n", 4},
        {10, 12, Automation::TextUnit_Word, -5, -2, u"one ", 0},
        {10, 12, Automation::TextUnit_Word, 3, 0, u"hr", 10},
        {0, 1, Automation::TextUnit_Character, 7, 7, u"\r\n", 7},
        {7, 7, Automation::TextUnit_Character, 1, 1, u"", 9},
        {0, 1, Automation::TextUnit_Paragraph, 1, 1, u"three", 9},
        {0, 0, Automation::TextUnit_Document, 1, 1, u"", 14},
        {3, 5, Automation::TextUnit_Line, 0, 0, u" t", 3},
    };
    for (const Case& c : moves)
    {
        const ComPtr<ITextRangeProvider> range = Span(Upper(), c.start, c.end);
        int moved = 99;
        EXPECT_EQ(range->Move(c.unit, c.count, &moved), S_OK);
        EXPECT_EQ(moved, c.moved) << "from " << c.start << " by " << c.count << " of " << c.unit;
        EXPECT_EQ(TextOf(range.Get()), c.text) << "from " << c.start << " by " << c.count;
        EXPECT_EQ(StartOf(Upper(), range.Get()), c.startAfter) << "from " << c.start;
    }

    // One end moved past the other takes it along.
    const ComPtr<ITextRangeProvider> range = Span(Upper(), 0, 3);
    int moved = 0;
    EXPECT_EQ(range->MoveEndpointByUnit(TextPatternRangeEndpoint_Start, Automation::TextUnit_Word,
                                        2, &moved),
              S_OK);
    EXPECT_EQ(moved, 2);
    EXPECT_EQ(TextOf(range.Get()), u"");
    EXPECT_EQ(StartOf(Upper(), range.Get()), 9u);
    EXPECT_EQ(range->MoveEndpointByUnit(TextPatternRangeEndpoint_End,
                                        Automation::TextUnit_Character, 100, &moved),
              S_OK);
    EXPECT_EQ(moved, 5);
    EXPECT_EQ(TextOf(range.Get()), u"three");
    EXPECT_EQ(TextOf(range.Get(), 3), u"thr");
    BSTR text = nullptr;
    EXPECT_EQ(range->GetText(-2, &text), E_INVALIDARG);

    // Compared end by end.
    const ComPtr<ITextRangeProvider> first = Span(Upper(), 0, 3);
    int order = 0;
    EXPECT_EQ(first->CompareEndpoints(TextPatternRangeEndpoint_End, range.Get(),
                                      TextPatternRangeEndpoint_Start, &order),
              S_OK);
    EXPECT_LT(order, 0);
    EXPECT_EQ(range->CompareEndpoints(TextPatternRangeEndpoint_End, Document(Upper()).Get(),
                                      TextPatternRangeEndpoint_End, &order),
              S_OK);
    EXPECT_EQ(order, 0);
}

// One rectangle for each row part in sight, on the screen where the box draws the characters;
// none for a place alone or for rows scrolled out of sight.
TEST_F(Win32Automation, BoundingRectanglesAreThoseOfTheRowsInSight)
{
    // Enough rows below to scroll the first ones out of sight.
    std::u16string text = WrappedWords();
    for (int line = 0; line < 40; ++line)
        text += u"\r\nmore";
    form->Memo1->SetText(text);
    const auto rowStart = [this](int row)
    { return static_cast<int>(SendMessageW(Upper(), EM_LINEINDEX, row, 0)); };
    const int start = rowStart(1) - 3;
    const int end = rowStart(1) + 5;
    const ComPtr<ITextRangeProvider> range = Span(Upper(), start, end);

    SAFEARRAY* rectangles = nullptr;
    ASSERT_EQ(range->GetBoundingRectangles(&rectangles), S_OK);
    ASSERT_EQ(rectangles->rgsabound[0].cElements, 8u);
    std::vector<double> numbers(8);
    for (LONG index = 0; index < 8; ++index)
        SafeArrayGetElement(rectangles, &index, &numbers[static_cast<std::size_t>(index)]);
    SafeArrayDestroy(rectangles);
    const POINT first = ScreenPointOf(Upper(), start);
    const POINT second = ScreenPointOf(Upper(), rowStart(1));
    const POINT last = ScreenPointOf(Upper(), end);
    const double height = RowHeight(Upper());
    EXPECT_EQ(numbers, (std::vector<double>{
                           static_cast<double>(first.x), static_cast<double>(first.y), numbers[2],
                           height, static_cast<double>(second.x), static_cast<double>(second.y),
                           static_cast<double>(last.x - second.x), height}));
    EXPECT_GT(numbers[2], 0);

    const auto count = [](ITextRangeProvider* of)
    {
        SAFEARRAY* array = nullptr;
        of->GetBoundingRectangles(&array);
        const ULONG elements = array->rgsabound[0].cElements;
        SafeArrayDestroy(array);
        return elements;
    };
    EXPECT_EQ(count(Span(Upper(), start, start).Get()), 0u);
    SendMessageW(Upper(), EM_LINESCROLL, 0, 2);
    ASSERT_EQ(SendMessageW(Upper(), EM_GETFIRSTVISIBLELINE, 0, 0), 2);
    EXPECT_EQ(count(range.Get()), 0u);
}

// A point on the screen gives the place before the character drawn there.
TEST_F(Win32Automation, APointGivesThePlaceOfTheCharacterThere)
{
    const std::u16string text = WrappedWords();
    form->Memo1->SetText(text);
    for (const int index : {0, 7, static_cast<int>(SendMessageW(Upper(), EM_LINEINDEX, 1, 0)) + 2})
    {
        const POINT at = ScreenPointOf(Upper(), index);
        ComPtr<ITextRangeProvider> range;
        ASSERT_EQ(
            TextPattern(Upper())->RangeFromPoint({at.x + 1.0, at.y + 1.0}, range.GetAddressOf()),
            S_OK);
        EXPECT_EQ(TextOf(range.Get()), u"");
        EXPECT_EQ(StartOf(Upper(), range.Get()), static_cast<std::size_t>(index));
    }
    ComPtr<ITextRangeProvider> child;
    EXPECT_EQ(TextPattern(Upper())->RangeFromChild(AutomationProviderOfView(Lower()).Get(),
                                                   child.GetAddressOf()),
              E_INVALIDARG);
}

// The box has one selection: it is read as a range, and a range selects.
TEST_F(Win32Automation, TheSelectionIsReadAndSetThroughRanges)
{
    form->Memo1->SetText(u"select me");
    SendMessageW(Upper(), EM_SETSEL, 2, 6);
    SAFEARRAY* ranges = nullptr;
    ASSERT_EQ(TextPattern(Upper())->GetSelection(&ranges), S_OK);
    const ComPtr<ITextRangeProvider> selected = FirstOf(ranges);
    ASSERT_NE(selected.Get(), nullptr);
    EXPECT_EQ(TextOf(selected.Get()), u"lect");

    const ComPtr<ITextRangeProvider> word = Span(Upper(), 7, 9);
    SendMessageW(Upper(), EM_SETSEL, 0, 0);
    EXPECT_EQ(word->Select(), S_OK);
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(Upper(), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 7u);
    EXPECT_EQ(end, 9u);
    EXPECT_EQ(word->AddToSelection(), Automation::InvalidOperation);
    EXPECT_EQ(word->RemoveFromSelection(), Automation::InvalidOperation);
}

// Text is found, with or without case, either way; attributes are the read-only state alone.
TEST_F(Win32Automation, FindsTextAndTellsTheReadOnlyAttribute)
{
    form->Memo1->SetText(u"Abc abc ABC");
    const ComPtr<ITextRangeProvider> all = Document(Upper());
    struct Case
    {
        const wchar_t* sought;
        BOOL backward;
        BOOL ignoreCase;
        int start;
    };
    const Case finds[] = {{L"abc", FALSE, FALSE, 4},
                          {L"abc", FALSE, TRUE, 0},
                          {L"abc", TRUE, TRUE, 8},
                          {L"ABC", TRUE, FALSE, 8},
                          {L"abd", FALSE, TRUE, -1}};
    for (const Case& c : finds)
    {
        BSTR sought = SysAllocString(c.sought);
        ComPtr<ITextRangeProvider> found;
        EXPECT_EQ(all->FindText(sought, c.backward, c.ignoreCase, found.GetAddressOf()), S_OK);
        SysFreeString(sought);
        if (c.start < 0)
        {
            EXPECT_EQ(found.Get(), nullptr);
            continue;
        }
        ASSERT_NE(found.Get(), nullptr);
        EXPECT_EQ(StartOf(Upper(), found.Get()), static_cast<std::size_t>(c.start))
            << "backward " << c.backward << ", ignoring case " << c.ignoreCase;
    }

    ComPtr<IUnknown> notSupported;
    ASSERT_EQ(AutomationCore::NotSupportedValue(notSupported.GetAddressOf()), S_OK);
    for (const HWND box : {Upper(), Lower()})
    {
        VARIANT value{};
        EXPECT_EQ(Document(box)->GetAttributeValue(Automation::IsReadOnlyAttribute, &value), S_OK);
        EXPECT_EQ(value.vt, VT_BOOL);
        EXPECT_EQ(value.boolVal, box == Lower() ? VARIANT_TRUE : VARIANT_FALSE);
        constexpr TEXTATTRIBUTEID fontName = 40005;
        EXPECT_EQ(Document(box)->GetAttributeValue(fontName, &value), S_OK);
        EXPECT_EQ(value.vt, VT_UNKNOWN);
        EXPECT_EQ(value.punkVal, notSupported.Get());
        VariantClear(&value);
        // The whole range has the box's state, and none has the other.
        for (const bool readOnly : {false, true})
        {
            VARIANT sought{};
            sought.vt = VT_BOOL;
            sought.boolVal = readOnly ? VARIANT_TRUE : VARIANT_FALSE;
            ComPtr<ITextRangeProvider> found;
            EXPECT_EQ(Document(box)->FindAttribute(Automation::IsReadOnlyAttribute, sought, FALSE,
                                                   found.GetAddressOf()),
                      S_OK);
            ASSERT_EQ(found != nullptr, readOnly == (box == Lower()));
            if (found != nullptr)
            {
                EXPECT_EQ(TextOf(found.Get()), TextOf(Document(box).Get()));
            }
        }
    }
    SAFEARRAY* children = nullptr;
    ASSERT_EQ(all->GetChildren(&children), S_OK);
    EXPECT_EQ(children->rgsabound[0].cElements, 0u);
    SafeArrayDestroy(children);
    ComPtr<IRawElementProviderSimple> enclosing;
    ASSERT_EQ(all->GetEnclosingElement(enclosing.GetAddressOf()), S_OK);
    VARIANT controlType{};
    enclosing->GetPropertyValue(UIA_ControlTypePropertyId, &controlType);
    EXPECT_EQ(controlType.lVal, Automation::EditControlType);
}

// A range kept across edits reads the text as it is now, clamped to it; once the window is
// gone, it says so rather than reading freed memory.
TEST_F(Win32Automation, RangesOutliveEditsAndTheirWindow)
{
    form->Memo1->SetText(u"a long first text");
    const ComPtr<ITextRangeProvider> tail = Span(Upper(), 7, 17);
    form->Memo1->SetText(u"short text");
    EXPECT_EQ(TextOf(tail.Get()), u"ext");

    const HWND view =
        CreateWindowExW(WS_EX_CLIENTEDGE, TextBoxWin::ClassName(), L"", WS_POPUP, 0, 0, 200, 100,
                        nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(view, nullptr);
    SendMessageW(view, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"gone soon"));
    const ComPtr<ITextRangeProvider> kept = Document(view);
    ASSERT_NE(kept.Get(), nullptr);
    EXPECT_EQ(TextOf(kept.Get()), u"gone soon");
    DestroyWindow(view);
    BSTR text = nullptr;
    EXPECT_EQ(kept->GetText(-1, &text), Automation::ElementNotAvailable);
    EXPECT_EQ(kept->Select(), Automation::ElementNotAvailable);
}

// A range scrolls its first row to the top, or its last to the bottom.
TEST_F(Win32Automation, ARangeScrollsItselfIntoSight)
{
    std::u16string text;
    for (int line = 0; line < 60; ++line)
        text += u"line\r\n";
    form->Memo1->SetText(text);
    RECT formatting{};
    SendMessageW(Upper(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&formatting));
    const int visible = (formatting.bottom - formatting.top) / RowHeight(Upper());
    const ComPtr<ITextRangeProvider> row = Span(Upper(), 40 * 6, 40 * 6 + 4);
    EXPECT_EQ(row->ScrollIntoView(TRUE), S_OK);
    EXPECT_EQ(SendMessageW(Upper(), EM_GETFIRSTVISIBLELINE, 0, 0), 40);
    SendMessageW(Upper(), EM_LINESCROLL, 0, -40);
    EXPECT_EQ(row->ScrollIntoView(FALSE), S_OK);
    EXPECT_EQ(SendMessageW(Upper(), EM_GETFIRSTVISIBLELINE, 0, 0), 40 - visible + 1);
}

} // namespace
