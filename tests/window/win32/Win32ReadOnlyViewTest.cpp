// The lower box's own view on Windows: it answers the edit control's messages, scrolls through
// any length and takes the mouse as the edit control does.

#include "FormNative.h"
#include "MemoNative.h"
#include "Unit1.h"
#include "WindowDriver.h"
#include "conversion/HexEscape.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <oleacc.h>
#include <vector>

namespace
{

// Exercises the lower box through the messages, mouse input and accessibility calls that the
// system or another program would send it, then checks the result through the form's own
// properties. Each test gets a fresh, activated form from SetUp, and several also use the upper
// box, because editing there rewrites the lower one. Mouse messages and accessibility events
// arrive through the message queue, so the tests call Settle between causing something and
// checking it. The accessibility test reads both boxes through Accessible, while ValueChanged
// gathers events in two global vectors that are cleared before the action being measured.
class Win32ReadOnlyView : public testing::Test
{
protected:
    void SetUp() override
    {
        form = TForm::Create<TForm1>(nullptr);
        WindowDriver::Activate(*form);
    }

    HWND Lower() const { return form->Memo2->NativeControl().edit; }

    std::unique_ptr<TForm1> form;
};

TEST_F(Win32ReadOnlyView, ScrollsToTheEndOfFourMillionCharactersAndReadsThemBack)
{
    // U+4F60 takes three UTF-8 bytes and each byte becomes four characters, so 333,334 characters
    // give 1,000,002 bytes and 4,000,008 characters of escapes.
    const std::u16string text =
        BytesToHexEscapes(TextToUtf8(std::u16string(1'000'000 / 3 + 1, u'\u4F60')));
    form->Memo2->SetText(text);
    form->Memo2->SetFocus();
    WindowDriver::PressKey(Key::End, {.control = true});

    SCROLLINFO scroll{};
    scroll.cbSize = sizeof scroll;
    scroll.fMask = SIF_ALL;
    GetScrollInfo(Lower(), SB_VERT, &scroll);
    EXPECT_GT(scroll.nMax, 30000);
    // A scroll bar with a page size stops at nMax - nPage + 1: with nMax 99 and a page of 10, the
    // last position is 90, and 90 + 10 = 99 + 1.
    EXPECT_EQ(scroll.nPos + static_cast<int>(scroll.nPage), scroll.nMax + 1);
    EXPECT_EQ(form->Memo2->SelStart(), static_cast<int>(text.size()));
    // The range counts lines from zero, so the line count is one more than nMax.
    EXPECT_EQ(SendMessageW(Lower(), EM_GETLINECOUNT, 0, 0), scroll.nMax + 1);
    EXPECT_EQ(form->Memo2->Text(), text);
}

// Arabic in the upper box runs right to left, its letters joined: the first stands right of
// the last, and Latin before it stays on the left. A click on a letter, an edit and a click
// again put the caret where the letter stands.
TEST_F(Win32ReadOnlyView, ShapesRightToLeftTextAndAnswersTheMouseWhereItIsDrawn)
{
    const std::u16string arabic = u"\u0645\u0631\u062D\u0628\u0627";
    WindowDriver::SetTextAsAssistiveTool(*form->Memo1, u"ab " + arabic);
    const HWND upper = form->Memo1->NativeControl().edit;
    // EM_POSFROMCHAR packs x into the low word; the cast to short keeps a position left of the
    // client area negative.
    const auto x = [upper](int index)
    { return static_cast<short>(LOWORD(SendMessageW(upper, EM_POSFROMCHAR, index, 0))); };
    // Indexes 0 to 2 are "ab " and 3 to 7 the Arabic letters, so 3 must lie right of 7, and 7
    // still right of the space at 2.
    EXPECT_LT(x(0), x(1));
    EXPECT_GT(x(3), x(7));
    EXPECT_GT(x(7), x(2));
    for (const int index : {1, 4, 6})
    {
        WindowDriver::ClickCharacter(*form->Memo1, index, false);
        EXPECT_EQ(form->Memo1->SelStart(), index);
    }
    // The last click left the caret at index 6, so the new letter lands between the third and
    // fourth Arabic letters.
    WindowDriver::Type(u"\u0644");
    EXPECT_EQ(form->Memo1->Text(), u"ab \u0645\u0631\u062D\u0644\u0628\u0627");
    EXPECT_EQ(form->Memo2->Text(), BytesToHexEscapes(TextToUtf8(form->Memo1->Text())));
}

TEST_F(Win32ReadOnlyView, PlacesTheCaretAndSelectsWordsWithTheMouse)
{
    form->Memo2->SetText(u"\\x41\\x42 \\x43\\x44");
    // Where the fifth character starts: the text's own advances, after the margin.
    HDC dc = GetDC(Lower());
    // A fresh device context carries the system's default font, so the box's own font has to be
    // selected before measuring.
    const HGDIOBJ previous =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(Lower(), WM_GETFONT, 0, 0)));
    auto x = [dc](const wchar_t* before)
    {
        int width = 0;
        for (const wchar_t* c = before; *c != L'\0'; ++c)
        {
            SIZE size{};
            GetTextExtentPoint32W(dc, c, 1, &size);
            width += size.cx;
        }
        return 2 + width;
    };
    const int fifth = x(L"\\x41");
    const int twelfth = x(L"\\x41\\x42 \\x4");
    SelectObject(dc, previous);
    ReleaseDC(Lower(), dc);

    // One pixel past the character's left edge is inside it and nearer to its start, so the caret
    // goes to index 4.
    PostMessageW(Lower(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(fifth + 1, 4));
    PostMessageW(Lower(), WM_LBUTTONUP, 0, MAKELPARAM(fifth + 1, 4));
    WindowDriver::Settle();
    EXPECT_EQ(GetFocus(), Lower());
    EXPECT_EQ(form->Memo2->SelStart(), 4);
    EXPECT_EQ(form->Memo2->SelLength(), 0);

    // The point lies in the second escape run, which starts at index 9, after eight characters and
    // a space, and is eight characters long.
    PostMessageW(Lower(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(twelfth, 4));
    WindowDriver::Settle();
    EXPECT_EQ(form->Memo2->SelStart(), 9);
    EXPECT_EQ(form->Memo2->SelLength(), 8);
}

// A screen reader meets both boxes as read through Active Accessibility: as text boxes holding
// their text, and the lower one telling when its text changes.
std::vector<HWND> valueChanges;

// Global because a WinEvent callback receives no pointer to the test's own data.
std::vector<HWND> selectionChanges;

// Keeps events about the client area itself, not its child elements or other parts of the window.
// Whatever is not a value change counts as a selection change, so hooking a further event needs a
// new branch here.
void CALLBACK ValueChanged(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD,
                           DWORD)
{
    if (object == OBJID_CLIENT && child == CHILDID_SELF)
        (event == EVENT_OBJECT_VALUECHANGE ? valueChanges : selectionChanges).push_back(window);
}

// Owns one IAccessible reference to a window's client area. A failed lookup leaves object null,
// and the getters and SetValue don't check for that. It must be destroyed before CoUninitialize.
struct Accessible
{
    explicit Accessible(HWND window)
    {
        AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                   reinterpret_cast<void**>(&object));
    }
    ~Accessible()
    {
        if (object != nullptr)
            object->Release();
    }
    // A copy would release the same reference twice.
    Accessible(const Accessible&) = delete;
    Accessible& operator=(const Accessible&) = delete;

    long Role() const
    {
        VARIANT role{};
        object->get_accRole(Self(), &role);
        return role.vt == VT_I4 ? role.lVal : -1;
    }
    long State() const
    {
        VARIANT state{};
        object->get_accState(Self(), &state);
        return state.vt == VT_I4 ? state.lVal : 0;
    }
    std::u16string Name() const
    {
        BSTR name = nullptr;
        // The placeholder keeps a failed or missing name distinct from an empty one.
        if (FAILED(object->get_accName(Self(), &name)) || name == nullptr)
            return u"(no name)";
        std::u16string text(reinterpret_cast<const char16_t*>(name), SysStringLen(name));
        SysFreeString(name);
        return text;
    }
    std::u16string Value() const
    {
        BSTR value = nullptr;
        if (FAILED(object->get_accValue(Self(), &value)) || value == nullptr)
            return u"(no value)";
        // SysStringLen gives the stored length, so the text is not cut at an embedded null.
        std::u16string text(reinterpret_cast<const char16_t*>(value), SysStringLen(value));
        SysFreeString(value);
        return text;
    }
    HRESULT SetValue(std::u16string_view text) const
    {
        // The length is passed because a string view need not end in a null. The caller still owns
        // the string after the put and frees it.
        BSTR value = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.data()),
                                       static_cast<UINT>(text.size()));
        const HRESULT result = object->put_accValue(Self(), value);
        SysFreeString(value);
        return result;
    }
    static VARIANT Self()
    {
        VARIANT self{};
        self.vt = VT_I4;
        self.lVal = CHILDID_SELF;
        return self;
    }

    IAccessible* object = nullptr;
};

TEST_F(Win32ReadOnlyView, ScreenReadersReadBothBoxesWriteTheUpperAndAreToldOfChanges)
{
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    // Out-of-context events are queued to this thread and delivered while it handles messages, so
    // the vectors are complete only after Settle.
    const HWINEVENTHOOK hook =
        SetWinEventHook(EVENT_OBJECT_VALUECHANGE, EVENT_OBJECT_VALUECHANGE, nullptr, ValueChanged,
                        GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    const HWINEVENTHOOK selectionHook =
        SetWinEventHook(EVENT_OBJECT_TEXTSELECTIONCHANGED, EVENT_OBJECT_TEXTSELECTIONCHANGED,
                        nullptr, ValueChanged, GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    {
        const Accessible upper(form->Memo1->NativeControl().edit);
        const Accessible lower(Lower());
        ASSERT_NE(upper.object, nullptr);
        ASSERT_NE(lower.object, nullptr);
        EXPECT_EQ(upper.Role(), ROLE_SYSTEM_TEXT);
        EXPECT_EQ(lower.Role(), ROLE_SYSTEM_TEXT);
        EXPECT_TRUE(lower.State() & STATE_SYSTEM_READONLY);
        EXPECT_TRUE(lower.State() & STATE_SYSTEM_FOCUSABLE);
        EXPECT_EQ(lower.Value(), form->Memo2->Text());
        {
            // Named as an edit control with text is: not by its text.
            const HWND edit =
                CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"text", WS_POPUP | ES_MULTILINE, 0, 0,
                                100, 50, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
            // The temporary releases its reference at the end of this statement, before the window
            // is destroyed.
            const std::u16string editName = Accessible(edit).Name();
            DestroyWindow(edit);
            EXPECT_EQ(upper.Name(), editName);
            EXPECT_EQ(lower.Name(), editName);
        }

        valueChanges.clear();
        WindowDriver::Type(u"A");
        WindowDriver::Settle();
        EXPECT_EQ(lower.Value(), u"\\xE4\\xBD\\xA0\\xE5\\xA5\\xBD\\x0D\\x0A\\x41");
        EXPECT_EQ(std::count(valueChanges.begin(), valueChanges.end(), Lower()), 1);
        EXPECT_EQ(
            std::count(valueChanges.begin(), valueChanges.end(), form->Memo1->NativeControl().edit),
            1);

        // The upper box is an editable text that an assistive tool writes through its value,
        // an unpaired surrogate and all, and the lower box follows.
        EXPECT_FALSE(upper.State() & STATE_SYSTEM_READONLY);
        selectionChanges.clear();
        WindowDriver::PressKey(Key::Left, {.shift = true});
        WindowDriver::Settle();
        // Comparing the whole vector demands exactly one event, from the upper box and none from
        // the lower.
        EXPECT_EQ(selectionChanges, std::vector<HWND>{form->Memo1->NativeControl().edit});
        EXPECT_EQ(upper.Value(), u"你好\r\nA");
        EXPECT_EQ(upper.SetValue(u"\xD800z"), S_OK);
        WindowDriver::Settle();
        EXPECT_EQ(form->Memo1->Text(), u"\xD800z");
        // The lone surrogate has no UTF-8 form and is written as U+FFFD, bytes EF BF BD; z is 7A.
        EXPECT_EQ(form->Memo2->Text(), u"\\xEF\\xBF\\xBD\\x7A");
        EXPECT_EQ(lower.SetValue(u"x"), E_ACCESSDENIED);
    }
    UnhookWinEvent(selectionHook);
    UnhookWinEvent(hook);
    CoUninitialize();
}

} // namespace
