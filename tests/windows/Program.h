#pragma once

// Kelvorn.exe started as Windows starts it, from beside the test program, and its window.

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>
#include <windows.h>

class Program
{
public:
    // With a show command, or none (-1); waits until its window is shown.
    explicit Program(int showCommand);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Closes the window as its close button does and returns the exit code.
    DWORD CloseAndWait();
    DWORD ProcessId() const { return process_.dwProcessId; }

    HWND window = nullptr;

private:
    PROCESS_INFORMATION process_{};
};

// The first shown top-level window of this class that the process owns, or none.
HWND ShownWindowOf(DWORD processId, const wchar_t* className);

// The window's child windows in tab order: the upper box, then the lower one.
std::vector<HWND> EditBoxes(HWND window);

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
