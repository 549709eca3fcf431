/*
 * Starts the program under test as a separate process and finds its main window by polling the
 * desktop's top-level windows for one with the right process and class. The constructor returns
 * once that window answers a message, or with a null window if none was shown in time, so callers
 * check it first. Closing goes through the window, while the destructor ends a process that is
 * still running and then releases its handles.
 */
#include "Program.h"

#include <chrono>
#include <stdexcept>
#include <thread>

namespace
{

std::wstring ProgramPath()
{
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring own(path, length);
    // The cut keeps the last separator, so C:\t\a.exe gives C:\t\; with no separator, npos + 1
    // wraps to 0 and the bare name is left.
    return own.substr(0, own.find_last_of(L"\\/") + 1) + L"Kelvorn.exe";
}

struct Search
{
    DWORD processId;
    const wchar_t* className;
    HWND found;
};

BOOL CALLBACK FindShownWindow(HWND window, LPARAM data)
{
    auto& search = *reinterpret_cast<Search*>(data);
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    wchar_t name[32];
    // TRUE keeps EnumWindows going; the FALSE below stops it at the first match.
    if (processId != search.processId || !IsWindowVisible(window) ||
        GetClassNameW(window, name, 32) == 0 || lstrcmpW(name, search.className) != 0)
        return TRUE;
    search.found = window;
    return FALSE;
}

} // namespace

HWND ShownWindowOf(DWORD processId, const wchar_t* className)
{
    Search search{processId, className, nullptr};
    EnumWindows(FindShownWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

Program::Program(int showCommand)
{
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (showCommand >= 0)
    {
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = static_cast<WORD>(showCommand);
    }
    // The quotes keep a path with spaces in one piece, and CreateProcessW needs a buffer it may
    // write to.
    std::wstring commandLine = L"\"" + ProgramPath() + L"\"";
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process_))
        throw std::runtime_error("cannot start Kelvorn.exe");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (window == nullptr && std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        window = ShownWindowOf(process_.dwProcessId, L"KelvornForm");
    }
    // The program finishes showing itself before it is looked at: a message sent to its window
    // is handled only once its thread has done what it was doing and takes messages again.
    if (window != nullptr)
        SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 20000, nullptr);
}

Program::~Program()
{
    // A zero wait only asks whether the process has already ended.
    if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT)
        TerminateProcess(process_.hProcess, 1);
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
}

DWORD Program::CloseAndWait()
{
    PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    // On a timeout the result is STILL_ACTIVE (259), so a comparison with 0 fails.
    if (WaitForSingleObject(process_.hProcess, 20000) != WAIT_OBJECT_0)
        return STILL_ACTIVE;
    DWORD exitCode = STILL_ACTIVE;
    GetExitCodeProcess(process_.hProcess, &exitCode);
    return exitCode;
}

std::vector<HWND> EditBoxes(HWND window)
{
    std::vector<HWND> boxes;
    for (HWND child = GetWindow(window, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT))
        boxes.push_back(child);
    return boxes;
}
