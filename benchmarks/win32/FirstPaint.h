#pragma once

// For the start-up benchmark: once the window has painted its lower box for the first time,
// prints the performance counter and the peak working set in KiB, and ends.

#include <cstdio>
#include <windows.h>
// After windows.h, which it needs.
#include <psapi.h>

namespace FirstPaint
{

constexpr UINT Painted = WM_APP + 0x4B;
inline HWND box = nullptr;

// Messages posted after the box's WM_PAINT is taken come once it has been handled.
inline LRESULT CALLBACK Watch(int code, WPARAM removed, LPARAM message)
{
    const MSG& taken = *reinterpret_cast<const MSG*>(message);
    if (code == HC_ACTION && removed == PM_REMOVE && taken.message == WM_PAINT && taken.hwnd == box)
        PostThreadMessageW(GetCurrentThreadId(), Painted, 0, 0);
    if (code == HC_ACTION && removed == PM_REMOVE && taken.message == Painted)
    {
        GdiFlush();
        LARGE_INTEGER now;
        QueryPerformanceCounter(&now);
        PROCESS_MEMORY_COUNTERS memory{};
        GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory);
        std::printf("%lld %llu\n", static_cast<long long>(now.QuadPart),
                    static_cast<unsigned long long>(memory.PeakWorkingSetSize / 1024));
        std::fflush(stdout);
        ExitProcess(0);
    }
    return CallNextHookEx(nullptr, code, removed, message);
}

} // namespace FirstPaint

inline void ReportFirstPaint(HWND box)
{
    FirstPaint::box = box;
    SetWindowsHookExW(WH_GETMESSAGE, FirstPaint::Watch, nullptr, GetCurrentThreadId());
}
