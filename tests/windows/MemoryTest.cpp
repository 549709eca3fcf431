// Memory given back, measured from outside as Windows reports it: after a long paste is
// replaced by one letter typed over it, or deleted, the program's working set is what it was
// before, apart from what the box's undo keeps to bring the paste back.

#include "FromOutside.h"
#include "Program.h"

#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, which it needs.
#include <psapi.h>

namespace
{

constexpr SIZE_T MiB = 1024 * 1024;

std::wstring CjkLines(std::size_t characters)
{
    std::wstring text;
    for (std::size_t i = 0; i < characters; ++i)
    {
        text += static_cast<wchar_t>(0x4E00 + i % 20000);
        if (i % 80 == 79)
            text += L"\r\n";
    }
    return text;
}

SIZE_T WorkingSet(HANDLE process)
{
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(process, &counters, sizeof counters);
    return counters.WorkingSetSize;
}

// The undo of the edit control keeps one run: the paste and all there was before it, deleted.
TEST(Memory, ALongPasteTypedOverOrDeletedIsGivenBack)
{
    Program program(-1);
    ASSERT_NE(program.window, nullptr);
    const std::vector<HWND> boxes = EditBoxes(program.window);
    ASSERT_EQ(boxes.size(), 2u);
    const HWND upper = boxes[0];
    const HWND lower = boxes[1];
    const HANDLE process =
        OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, program.ProcessId());
    ASSERT_NE(process, nullptr);
    const std::wstring paste = CjkLines(4'000'000);
    ASSERT_TRUE(PutOnClipboard(paste));
    const SIZE_T before = WorkingSet(process);
    const SIZE_T undoKeeps = (paste.size() + 4) * sizeof(wchar_t);
    struct Ending
    {
        const char* name;
        UINT message;
        WPARAM key;
        std::wstring escapes;
    };
    for (const Ending& ending :
         {Ending{"typed over", WM_CHAR, L'x', L"\\x78"}, Ending{"deleted", WM_CLEAR, 0, L""}})
    {
        PostMessageW(upper, WM_PASTE, 0, 0);
        ASSERT_TRUE(
            WaitFor([&] { return LengthOf(lower) > 4 * 3 * 4'000'000; }, std::chrono::minutes(5)))
            << ending.name;
        SendMessageW(upper, EM_SETSEL, 0, -1);
        PostMessageW(upper, ending.message, ending.key, 1);
        ASSERT_TRUE(
            WaitFor([&] { return TextOf(lower) == ending.escapes; }, std::chrono::minutes(1)))
            << ending.name;
        EXPECT_TRUE(WaitFor([&] { return WorkingSet(process) <= before + 50 * MiB + undoKeeps; },
                            std::chrono::seconds(30)))
            << ending.name << ": " << (WorkingSet(process) - before) / MiB << " MiB more, undo "
            << undoKeeps / MiB << " MiB";
    }
    CloseHandle(process);
    EXPECT_EQ(program.CloseAndWait(), 0u);
}

} // namespace
