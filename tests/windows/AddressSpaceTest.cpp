// The shipped 32-bit program at the end of its address space, with nothing made to fail: a
// paste whose escapes cannot fit beside those the lower box shows. It is told "Out of memory.",
// the paste is taken back, both boxes keep what they held, and the program goes on. i686 only;
// it takes minutes, as the upper box measures every line of a paste.

#include "FromOutside.h"
#include "Program.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>
#include <windows.h>

namespace
{

// Euro signs in words: each is one UTF-16 unit, three UTF-8 bytes and 24 bytes of escapes, and
// the upper box measures it as fast as a letter.
std::wstring EuroLines(std::size_t units)
{
    const std::wstring line = L"€€€€€€€€€ €€€€€€€€€ €€€€€€€€€ €€€€€€€€€ €€€€€€€€€ €€€€€€€€€\r\n";
    std::wstring text;
    text.reserve(units);
    while (text.size() + line.size() <= units)
        text += line;
    return text;
}

std::size_t Utf8Length(const std::wstring& text)
{
    return static_cast<std::size_t>(WideCharToMultiByte(
        CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr));
}

// A message box that the process shows, if any.
HWND MessageBoxOf(DWORD processId)
{
    return ShownWindowOf(processId, L"#32770");
}

// 40 million units of euro signs fit: the lower box shows 0.9 GB of escapes. Pasted once more,
// the escapes need 1.8 GB in one block beside those, while the upper box holds 80 million
// units: more than the 4 GiB of a large-address-aware 32-bit process on 64-bit Windows hold.
TEST(AddressSpace, APasteWhoseEscapesCannotFitIsReportedAndTheProgramGoesOn)
{
    Program program(-1);
    ASSERT_NE(program.window, nullptr);
    const std::vector<HWND> boxes = EditBoxes(program.window);
    ASSERT_EQ(boxes.size(), 2u);
    const HWND upper = boxes[0];
    const HWND lower = boxes[1];
    const std::wstring initialEscapes = L"\\xE4\\xBD\\xA0\\xE5\\xA5\\xBD\\x0D\\x0A";
    ASSERT_EQ(TextOf(lower), initialEscapes);

    std::size_t units = 0;
    std::size_t escapes = 0;
    {
        const std::wstring paste = EuroLines(40'000'000);
        units = paste.size();
        escapes = 4 * Utf8Length(paste);
        ASSERT_TRUE(PutOnClipboard(paste));
    }
    PostMessageW(upper, WM_PASTE, 0, 0);
    const auto refreshed = [&] { return LengthOf(lower) == initialEscapes.size() + escapes; };
    ASSERT_TRUE(WaitFor([&] { return refreshed() || MessageBoxOf(program.ProcessId()); },
                        std::chrono::minutes(10)));
    ASSERT_TRUE(refreshed()) << "the first paste did not fit";

    PostMessageW(upper, WM_PASTE, 0, 0);
    HWND box = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (box = MessageBoxOf(program.ProcessId())) != nullptr; },
                        std::chrono::minutes(10)));
    EXPECT_EQ(TextOf(GetDlgItem(box, 0xFFFF)), L"Out of memory.");
    EXPECT_EQ(TextOf(box), L"Kelvorn");
    EXPECT_EQ(LengthOf(lower), initialEscapes.size() + escapes);
    EXPECT_EQ(TextOf(lower, initialEscapes.size()), initialEscapes);
    EXPECT_EQ(LengthOf(upper), 4 + units);

    PostMessageW(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitFor([&] { return MessageBoxOf(program.ProcessId()) == nullptr; },
                        std::chrono::seconds(30)));
    // Everything selected and typed over.
    SendMessageW(upper, EM_SETSEL, 0, -1);
    PostMessageW(upper, WM_CHAR, L'A', 1);
    EXPECT_TRUE(WaitFor([&] { return TextOf(lower) == L"\\x41"; }, std::chrono::minutes(1)));
    EXPECT_EQ(TextOf(upper), L"A");
    EXPECT_EQ(program.CloseAndWait(), 0u);
}

} // namespace
