// Kelvorn.exe as Windows starts it: its frame, system menu, start-up show command, the screen
// density it follows, and its exit code when the window is closed. Runs beside the program.

#include "Program.h"

#include <chrono>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>
#include <windows.h>

namespace
{

// Whether the window's frame stands at the centre of the virtual screen.
::testing::AssertionResult CentredOnTheDesktop(HWND window)
{
    RECT outer;
    GetWindowRect(window, &outer);
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN) +
                     GetSystemMetrics(SM_CXVIRTUALSCREEN) / 2 - (outer.right - outer.left) / 2;
    const int top = GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN) / 2 -
                    (outer.bottom - outer.top) / 2;
    if (outer.left == left && outer.top == top)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "at " << outer.left << "," << outer.top << ", not " << left << "," << top;
}

TEST(Program, ShowsAFixedDialogCentredOnTheDesktopAndExitsWithZeroWhenClosed)
{
    Program program(-1);
    ASSERT_NE(program.window, nullptr);

    wchar_t caption[32];
    GetWindowTextW(program.window, caption, 32);
    EXPECT_STREQ(caption, L"Kelvorn");

    const LONG style = GetWindowLongW(program.window, GWL_STYLE);
    const LONG exStyle = GetWindowLongW(program.window, GWL_EXSTYLE);
    EXPECT_TRUE(style & WS_CAPTION);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_FALSE(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
    EXPECT_TRUE(exStyle & WS_EX_DLGMODALFRAME) << "a dialog frame shows no icon";

    // Tahoma's "0" is 13 pixels high, as the layout was made for: no scaling.
    RECT client;
    GetClientRect(program.window, &client);
    EXPECT_EQ(client.right, 671);
    EXPECT_EQ(client.bottom, 331);

    EXPECT_TRUE(CentredOnTheDesktop(program.window));

    EXPECT_EQ(program.CloseAndWait(), 0u);
}

TEST(Program, StartsMaximisedWithTheBoxesKeepingTheirMargins)
{
    Program program(SW_SHOWMAXIMIZED);
    ASSERT_NE(program.window, nullptr);
    EXPECT_TRUE(IsZoomed(program.window));

    RECT client;
    GetClientRect(program.window, &client);
    EXPECT_GT(client.right, 671);
    const std::vector<HWND> boxes = EditBoxes(program.window);
    ASSERT_EQ(boxes.size(), 2u);
    const auto boundsOf = [&](HWND box)
    {
        RECT bounds;
        GetWindowRect(box, &bounds);
        MapWindowPoints(nullptr, program.window, reinterpret_cast<POINT*>(&bounds), 2);
        return bounds;
    };
    // On a busy machine the boxes may still be on their way to the new width.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (client.right - boundsOf(boxes.back()).right != 8 &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    for (HWND box : boxes)
    {
        const RECT bounds = boundsOf(box);
        EXPECT_EQ(bounds.left, 8);
        EXPECT_EQ(client.right - bounds.right, 8);
        EXPECT_EQ(bounds.bottom - bounds.top, 149);
    }
    EXPECT_EQ(program.CloseAndWait(), 0u);
}

TEST(Program, RestoresFromAMaximisedStartToTheCentreOfTheDesktop)
{
    Program program(SW_SHOWMAXIMIZED);
    ASSERT_NE(program.window, nullptr);
    ASSERT_TRUE(IsZoomed(program.window));
    PostMessageW(program.window, WM_SYSCOMMAND, SC_RESTORE, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (IsZoomed(program.window) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_FALSE(IsZoomed(program.window));
    SendMessageTimeoutW(program.window, WM_NULL, 0, 0, SMTO_NORMAL, 20000, nullptr);
    EXPECT_TRUE(CentredOnTheDesktop(program.window));
    EXPECT_EQ(program.CloseAndWait(), 0u);
}

TEST(Program, StartsMinimisedWithoutTakingTheFocus)
{
    Program program(SW_SHOWMINNOACTIVE);
    ASSERT_NE(program.window, nullptr);
    EXPECT_TRUE(IsIconic(program.window));
    EXPECT_NE(GetForegroundWindow(), program.window);
    EXPECT_EQ(program.CloseAndWait(), 0u);
}

// Raises the screen density for the programs started while it lives, as the display settings
// do; puts the setting back as it was.
class ScreenDensity
{
public:
    explicit ScreenDensity(DWORD pixelsPerInch)
    {
        DWORD size = sizeof previous_;
        hadSetting_ = RegGetValueW(HKEY_CURRENT_USER, Key, Value, RRF_RT_REG_DWORD, nullptr,
                                   &previous_, &size) == ERROR_SUCCESS;
        Set(pixelsPerInch);
    }
    ~ScreenDensity()
    {
        if (hadSetting_)
            Set(previous_);
        else
            RegDeleteKeyValueW(HKEY_CURRENT_USER, Key, Value);
    }
    ScreenDensity(const ScreenDensity&) = delete;
    ScreenDensity& operator=(const ScreenDensity&) = delete;

private:
    static constexpr const wchar_t* Key = L"Control Panel\\Desktop";
    static constexpr const wchar_t* Value = L"LogPixels";

    static void Set(DWORD pixelsPerInch)
    {
        RegSetKeyValueW(HKEY_CURRENT_USER, Key, Value, REG_DWORD, &pixelsPerInch,
                        sizeof pixelsPerInch);
    }

    DWORD previous_ = 0;
    bool hadSetting_ = false;
};

// The height of Tahoma's "0" at a font height in pixels, as the program measures it.
int ZeroHeight(int fontHeight)
{
    HDC screen = GetDC(nullptr);
    HFONT font = CreateFontW(-fontHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                             DEFAULT_PITCH | FF_DONTCARE, L"Tahoma");
    HGDIOBJ previous = SelectObject(screen, font);
    SIZE zero{};
    GetTextExtentPoint32W(screen, L"0", 1, &zero);
    SelectObject(screen, previous);
    DeleteObject(font);
    ReleaseDC(nullptr, screen);
    return zero.cy;
}

TEST(Program, GrowsWithTheScreensDensityAndKeepsItsProportions)
{
    // 150%: the grown window still fits the test's 1280-pixel-wide screen.
    const ScreenDensity density(144);
    Program program(-1);
    ASSERT_NE(program.window, nullptr);

    // The font's 11 pixels at 96 dpi become 17; the layout grows as its "0" does from 13.
    const double scale = ZeroHeight(MulDiv(11, 144, 96)) / 13.0;
    ASSERT_GT(scale, 1.25);
    const auto scaledFrom = [scale](LONG actual, int design)
    { return std::abs(actual - design * scale) <= 1.0; };

    RECT client;
    GetClientRect(program.window, &client);
    EXPECT_PRED2(scaledFrom, client.right, 671);
    EXPECT_PRED2(scaledFrom, client.bottom, 331);
    const std::vector<HWND> boxes = EditBoxes(program.window);
    ASSERT_EQ(boxes.size(), 2u);
    RECT upper;
    RECT lower;
    GetWindowRect(boxes[0], &upper);
    GetWindowRect(boxes[1], &lower);
    MapWindowPoints(nullptr, program.window, reinterpret_cast<POINT*>(&upper), 2);
    MapWindowPoints(nullptr, program.window, reinterpret_cast<POINT*>(&lower), 2);
    EXPECT_PRED2(scaledFrom, upper.left, 8);
    EXPECT_PRED2(scaledFrom, upper.top, 8);
    EXPECT_PRED2(scaledFrom, client.right - upper.right, 8);
    EXPECT_PRED2(scaledFrom, lower.top - upper.bottom, 14);
    EXPECT_PRED2(scaledFrom, client.bottom - lower.bottom, 11);
    EXPECT_EQ(program.CloseAndWait(), 0u);
}

} // namespace
