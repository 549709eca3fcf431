// Text composed through the input method manager, as an IME hands it to the upper box: the
// composition stands at the caret, drawn in place, while the user composes, and only the
// committed text goes into the box and refreshes the lower box, once.

#include "MemoNative.h"
#include "Unit1.h"
#include "WindowDriver.h"
#include "conversion/HexEscape.h"

#include <gtest/gtest.h>
#include <imm.h>

namespace
{

const std::u16string InitialText = u"你好\r\n";
const std::u16string InitialEscapes = u"\\xE4\\xBD\\xA0\\xE5\\xA5\\xBD\\x0D\\x0A";

void Compose(HIMC context, const wchar_t* text)
{
    ASSERT_TRUE(ImmSetCompositionStringW(context, SCS_SETSTR, const_cast<wchar_t*>(text),
                                         static_cast<DWORD>(wcslen(text) * sizeof(wchar_t)),
                                         nullptr, 0));
    WindowDriver::Settle();
}

TEST(Win32InputMethod, ComposingChangesNothingAndTheCommitRefreshesOnce)
{
    const auto form = TForm::Create<TForm1>(nullptr);
    WindowDriver::Activate(*form);
    int refreshes = 0;
    form->Memo1->OnChange = [&](TObject* Sender)
    {
        ++refreshes;
        form->Memo1Change(Sender);
    };
    const HWND edit = form->Memo1->NativeControl().edit;
    const HIMC context = ImmGetContext(edit);
    ASSERT_NE(context, nullptr);
    ImmSetOpenStatus(context, TRUE);

    POINT before{};
    GetCaretPos(&before);
    Compose(context, L"ni");
    Compose(context, L"你好");
    EXPECT_EQ(refreshes, 0);
    EXPECT_EQ(form->Memo1->Text(), InitialText);
    EXPECT_EQ(form->Memo2->Text(), InitialEscapes);
    // The caret stands after the composition, and the candidates open below it.
    POINT during{};
    GetCaretPos(&during);
    EXPECT_GT(during.x, before.x);
    EXPECT_EQ(during.y, before.y);
    CANDIDATEFORM candidates{};
    ASSERT_TRUE(ImmGetCandidateWindow(context, 0, &candidates));
    EXPECT_EQ(candidates.dwStyle, static_cast<DWORD>(CFS_CANDIDATEPOS));
    EXPECT_EQ(candidates.ptCurrentPos.x, during.x);
    EXPECT_GT(candidates.ptCurrentPos.y, during.y);
    // An input method asking where a composed character stands is told, in screen points.
    for (const auto& [index, client] : {std::pair{0, before}, std::pair{2, during}})
    {
        IMECHARPOSITION position{};
        position.dwSize = sizeof position;
        position.dwCharPos = static_cast<DWORD>(index);
        ASSERT_TRUE(SendMessageW(edit, WM_IME_REQUEST, IMR_QUERYCHARPOSITION,
                                 reinterpret_cast<LPARAM>(&position)));
        POINT screen = client;
        ClientToScreen(edit, &screen);
        EXPECT_EQ(position.pt.x, screen.x);
        EXPECT_EQ(position.pt.y, screen.y);
        EXPECT_GT(position.cLineHeight, 0u);
    }

    ASSERT_TRUE(ImmNotifyIME(context, NI_COMPOSITIONSTR, CPS_COMPLETE, 0));
    WindowDriver::Settle();
    ImmReleaseContext(edit, context);
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(form->Memo1->Text(), InitialText + u"你好");
    EXPECT_EQ(form->Memo2->Text(), InitialEscapes + u"\\xE4\\xBD\\xA0\\xE5\\xA5\\xBD");

    // Typing afterwards refreshes on every key again.
    WindowDriver::Type(u"A");
    EXPECT_EQ(refreshes, 2);
    EXPECT_EQ(form->Memo2->Text(), InitialEscapes + u"\\xE4\\xBD\\xA0\\xE5\\xA5\\xBD\\x41");
}

TEST(Win32InputMethod, LeavingTheBoxWhileComposingKeepsTheBoxesInStep)
{
    const auto form = TForm::Create<TForm1>(nullptr);
    WindowDriver::Activate(*form);
    const HWND edit = form->Memo1->NativeControl().edit;
    const HIMC context = ImmGetContext(edit);
    ASSERT_NE(context, nullptr);
    ImmSetOpenStatus(context, TRUE);
    Compose(context, L"ni");
    ImmReleaseContext(edit, context);

    WindowDriver::PressKey(Key::Tab);
    WindowDriver::Settle();
    EXPECT_EQ(form->Memo2->Text(), BytesToHexEscapes(TextToUtf8(form->Memo1->Text())));

    WindowDriver::PressKey(Key::Tab, {.shift = true});
    WindowDriver::PressKey(Key::End, {.control = true});
    WindowDriver::Type(u"A");
    EXPECT_TRUE(form->Memo1->Text().ends_with(u"A"));
    EXPECT_EQ(form->Memo2->Text(), BytesToHexEscapes(TextToUtf8(form->Memo1->Text())));
}

} // namespace
