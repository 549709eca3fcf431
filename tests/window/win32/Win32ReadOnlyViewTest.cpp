// The lower box's own view on Windows: it answers the edit control's messages, scrolls through
// any length and takes the mouse as the edit control does.

#include "FormNative.h"
#include "MemoNative.h"
#include "Unit1.h"
#include "WindowDriver.h"
#include "conversion/HexEscape.h"

#include <gtest/gtest.h>

namespace
{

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
    EXPECT_EQ(scroll.nPos + static_cast<int>(scroll.nPage), scroll.nMax + 1);
    EXPECT_EQ(form->Memo2->SelStart(), static_cast<int>(text.size()));
    EXPECT_EQ(SendMessageW(Lower(), EM_GETLINECOUNT, 0, 0), scroll.nMax + 1);
    EXPECT_EQ(form->Memo2->Text(), text);
}

TEST_F(Win32ReadOnlyView, PlacesTheCaretAndSelectsWordsWithTheMouse)
{
    form->Memo2->SetText(u"\\x41\\x42 \\x43\\x44");
    // Where the fifth character starts: the text's own advances, after the margin.
    HDC dc = GetDC(Lower());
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

    PostMessageW(Lower(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(fifth + 1, 4));
    PostMessageW(Lower(), WM_LBUTTONUP, 0, MAKELPARAM(fifth + 1, 4));
    WindowDriver::Settle();
    EXPECT_EQ(GetFocus(), Lower());
    EXPECT_EQ(form->Memo2->SelStart(), 4);
    EXPECT_EQ(form->Memo2->SelLength(), 0);

    PostMessageW(Lower(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(twelfth, 4));
    WindowDriver::Settle();
    EXPECT_EQ(form->Memo2->SelStart(), 9);
    EXPECT_EQ(form->Memo2->SelLength(), 8);
}

} // namespace
