// What the Windows frame adds to the main window. The system menu belongs to the process that
// owns the window, so it is read here rather than from outside.

#include "FormNative.h"
#include "MemoNative.h"
#include "Unit1.h"

#include <gtest/gtest.h>
#include <set>

namespace
{

TEST(Win32Frame, SystemMenuHoldsOnlyMoveAndClose)
{
    const std::unique_ptr<TForm1> form = TForm::Create<TForm1>(nullptr);
    HMENU menu = GetSystemMenu(form->NativeWindow().window, FALSE);
    std::set<UINT> commands;
    for (int i = 0; i < GetMenuItemCount(menu); ++i)
        if (const UINT id = GetMenuItemID(menu, i); id != 0 && id != UINT(-1))
            commands.insert(id & 0xFFF0);
    EXPECT_EQ(commands, (std::set<UINT>{SC_MOVE, SC_CLOSE}));
}

TEST(Win32Frame, CarriesNoIconOfItsOwn)
{
    const std::unique_ptr<TForm1> form = TForm::Create<TForm1>(nullptr);
    const HWND window = form->NativeWindow().window;
    EXPECT_EQ(GetClassLongPtrW(window, GCLP_HICON), 0);
    EXPECT_EQ(GetClassLongPtrW(window, GCLP_HICONSM), 0);
    EXPECT_EQ(SendMessageW(window, WM_GETICON, ICON_BIG, 0), 0);
    EXPECT_EQ(SendMessageW(window, WM_GETICON, ICON_SMALL, 0), 0);
}

TEST(Win32Frame, BoxesHaveNoLengthLimitOfTheirOwn)
{
    // The edit control's default would cut a paste at 32,767 characters (30,000 under Wine).
    const std::unique_ptr<TForm1> form = TForm::Create<TForm1>(nullptr);
    for (TMemo* memo : {form->Memo1, form->Memo2})
        EXPECT_GE(static_cast<unsigned long long>(
                      SendMessageW(memo->NativeControl().edit, EM_GETLIMITTEXT, 0, 0)),
                  0x7FFFFFFEull);
}

} // namespace
