#pragma once

// Kelvorn.exe started as Windows starts it, from beside the test program, and its window.

#include <string>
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
