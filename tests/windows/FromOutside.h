#pragma once

// What a test beside the program does to its boxes from another process: the clipboard, and
// the boxes' text, asked for with messages.

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <windows.h>

// Puts text on the clipboard as another program does; false when the clipboard is not to be had.
bool PutOnClipboard(const std::wstring& text);

// A control's text from another process is asked for with messages: GetWindowText would read
// only a caption there.
std::size_t LengthOf(HWND window);
// At most the first limit characters.
std::wstring TextOf(HWND window, std::size_t limit = SIZE_MAX);

template <class Condition> bool WaitFor(Condition done, std::chrono::seconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return true;
}
