// The upper box at work on the real window, until the lower box has painted: a keystroke at
// the end or in the middle of a long text, and a paste with Ctrl+V. Each text is CJK characters,
// in lines of 80 or as one paragraph. Beside Kelvorn stand the floor, the text encoded and its
// escapes written once into memory already there, and the same window built of two stock edit
// controls, refreshed the same way. Each case runs in a process of its own, so that its peak
// memory is its own.
//
//   refresh_benchmark [--stock-up-to N]        every case, and the table
//   refresh_benchmark --case VIEW WORK SHAPE N   one case: prints "median-ms peak-KiB floor-ms"
//     VIEW kelvorn | stock    WORK end | middle | paste    SHAPE lines | paragraph

#include "MemoNative.h"
#include "RefreshCases.h"
#include "Unit1.h"
#include "conversion/HexEscape.h"

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <psapi.h>
#include <shellapi.h>
#include <string>
#include <vector>

namespace
{

constexpr int Keystrokes = 5;
// A paste changes the text for good: each runs in a fresh process, this many times.
constexpr int Pastes = 3;

struct Work
{
    std::wstring kind;
    bool inLines = true;
    long length = 0;
};

void Settle()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void PutOnClipboard(const std::u16string& text)
{
    OpenClipboard(nullptr);
    EmptyClipboard();
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(char16_t));
    auto* units = static_cast<char16_t*>(GlobalLock(memory));
    std::copy(text.c_str(), text.c_str() + text.size() + 1, units);
    GlobalUnlock(memory);
    SetClipboardData(CF_UNICODETEXT, memory);
    CloseClipboard();
}

// The upper text, and a paste's on the clipboard: a paste goes into an empty box.
void Prepare(HWND upper, const Work& work)
{
    const std::u16string text = UpperText(work.length, work.inLines);
    if (work.kind == L"paste")
        return PutOnClipboard(text);
    SetWindowTextW(upper, reinterpret_cast<const wchar_t*>(text.c_str()));
    const auto at = static_cast<WPARAM>(work.kind == L"middle" ? text.size() / 2 : text.size());
    SendMessageW(upper, EM_SETSEL, at, static_cast<LPARAM>(at));
}

// Keystrokes of "a", or the one Ctrl+V, each until lower has painted.
double MedianWork(HWND upper, HWND lower, const Work& work)
{
    const bool paste = work.kind == L"paste";
    std::vector<double> times;
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    for (int i = 0; i < (paste ? 1 : Keystrokes + 1); ++i)
    {
        Settle();
        LARGE_INTEGER start;
        LARGE_INTEGER end;
        QueryPerformanceCounter(&start);
        SendMessageW(upper, WM_CHAR, paste ? 0x16 : L'a', 1);
        UpdateWindow(lower);
        GdiFlush();
        QueryPerformanceCounter(&end);
        // The first keystroke also brings the lower box up to the text set without one.
        if (paste || i > 0)
            times.push_back(1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) /
                            static_cast<double>(frequency.QuadPart));
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

double KelvornCase(const Work& work)
{
    Application->Initialize();
    auto form = TForm::Create<TForm1>(nullptr);
    form->Show();
    Settle();
    const HWND upper = form->Memo1->NativeControl().edit;
    Prepare(upper, work);
    return MedianWork(upper, form->Memo2->NativeControl().edit, work);
}

// The stock window: two edit controls, the lower one read-only and wrapping, refreshed the
// same way: the whole text read, encoded and compared.
LRESULT CALLBACK StockProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE && LOWORD(wParam) == 1)
    {
        const auto upper = reinterpret_cast<HWND>(lParam);
        const HWND lower = GetDlgItem(window, 2);
        std::u16string text(static_cast<std::size_t>(GetWindowTextLengthW(upper)), u'\0');
        GetWindowTextW(upper, reinterpret_cast<wchar_t*>(text.data()),
                       static_cast<int>(text.size()) + 1);
        const std::u16string escapes = BytesToHexEscapes(TextToUtf8(text));
        std::u16string shown(static_cast<std::size_t>(GetWindowTextLengthW(lower)), u'\0');
        GetWindowTextW(lower, reinterpret_cast<wchar_t*>(shown.data()),
                       static_cast<int>(shown.size()) + 1);
        if (shown != escapes)
            SetWindowTextW(lower, reinterpret_cast<const wchar_t*>(escapes.c_str()));
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

double StockCase(const Work& work)
{
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = StockProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"StockWindow";
    RegisterClassW(&windowClass);
    const HWND window = CreateWindowExW(0, L"StockWindow", L"Stock", WS_OVERLAPPEDWINDOW, 0, 0, 690,
                                        370, nullptr, nullptr, windowClass.hInstance, nullptr);
    HWND boxes[2];
    for (int i = 0; i < 2; ++i)
    {
        boxes[i] = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"",
                                   WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE |
                                       ES_AUTOVSCROLL | (i == 1 ? ES_READONLY : 0),
                                   8, i == 0 ? 8 : 171, 655, 149, window,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(i + 1)),
                                   windowClass.hInstance, nullptr);
        SendMessageW(boxes[i], EM_SETLIMITTEXT, 0, 0);
        SendMessageW(boxes[i], WM_SETFONT,
                     reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), 0);
    }
    ShowWindow(window, SW_SHOW);
    Settle();
    Prepare(boxes[0], work);
    return MedianWork(boxes[0], boxes[1], work);
}

// A paste's floor also takes the text from the clipboard, where it is UTF-16 already: a copy.
double Floor(const Work& work)
{
    const std::u16string text = UpperText(work.length, work.inLines);
    if (work.kind != L"paste")
        return RefreshFloor(text);
    return FloorOf([&] { return std::u16string(text); });
}

int RunCase(const std::wstring& view, const Work& work)
{
    const double median = view == L"stock" ? StockCase(work) : KelvornCase(work);
    PROCESS_MEMORY_COUNTERS memory{};
    GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory);
    const double floor = view == L"stock" ? 0 : Floor(work);
    std::printf("%.2f %llu %.2f\n", median,
                static_cast<unsigned long long>(memory.PeakWorkingSetSize / 1024), floor);
    std::fflush(stdout);
    return 0;
}

struct Figures
{
    double milliseconds = -1;
    unsigned long long peakKiB = 0;
    double floor = 0;
};

// Runs this program on one case and reads the figures it prints.
Figures SpawnOnce(const std::wstring& view, const Work& work)
{
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    CreatePipe(&readEnd, &writeEnd, &inherit, 0);
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring commandLine = L"\"" + std::wstring(self) + L"\" --case " + view + L" " +
                               work.kind + (work.inLines ? L" lines " : L" paragraph ") +
                               std::to_wstring(work.length);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    Figures figures;
    if (CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                       &startup, &process))
    {
        CloseHandle(writeEnd);
        std::string output;
        char buffer[256];
        DWORD read = 0;
        while (ReadFile(readEnd, buffer, sizeof buffer, &read, nullptr) && read > 0)
            output.append(buffer, read);
        WaitForSingleObject(process.hProcess, INFINITE);
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
        std::sscanf(output.c_str(), "%lf %llu %lf", &figures.milliseconds, &figures.peakKiB,
                    &figures.floor);
    }
    else
        CloseHandle(writeEnd);
    CloseHandle(readEnd);
    return figures;
}

Figures SpawnCase(const std::wstring& view, const Work& work)
{
    std::vector<Figures> runs;
    for (int run = 0; run < (work.kind == L"paste" ? Pastes : 1); ++run)
        runs.push_back(SpawnOnce(view, work));
    std::sort(runs.begin(), runs.end(),
              [](const Figures& a, const Figures& b) { return a.milliseconds < b.milliseconds; });
    return runs[runs.size() / 2];
}

void PrintRow(const Work& work, const char* label, long stockUpTo)
{
    const Figures ours = SpawnCase(L"kelvorn", work);
    std::printf("%-8ls %-10s %12s %10.1f %8.1f %7.1fx %10.1f", work.kind.c_str(),
                work.inLines ? "lines" : "paragraph", label, ours.milliseconds, ours.floor,
                ours.milliseconds / ours.floor, static_cast<double>(ours.peakKiB) / 1024.0);
    if (work.length > stockUpTo)
    {
        std::printf(" %10s\n", "skipped");
        std::fflush(stdout);
        return;
    }
    const Figures stock = SpawnCase(L"stock", work);
    std::printf(" %10.1f %10.1f %7.1fx\n", stock.milliseconds,
                static_cast<double>(stock.peakKiB) / 1024.0,
                stock.milliseconds / ours.milliseconds);
    std::fflush(stdout);
}

} // namespace

int main()
{
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argc == 6 && std::wcscmp(argv[1], L"--case") == 0)
        return RunCase(argv[2], {argv[3], std::wcscmp(argv[4], L"lines") == 0,
                                 std::wcstol(argv[5], nullptr, 10)});
    long stockUpTo = 20000;
    if (argc == 3 && std::wcscmp(argv[1], L"--stock-up-to") == 0)
        stockUpTo = std::wcstol(argv[2], nullptr, 10);

    std::printf("Until the lower box has painted, in ms: the median of %d keystrokes, of %d "
                "pastes; floor = the text (for a paste, copied from the clipboard) encoded and its "
                "escapes written once into memory already there, and Kelvorn's time as a multiple "
                "of it\n\n",
                Keystrokes, Pastes);
    std::printf("%-8s %-10s %12s %10s %8s %8s %10s %10s %10s %8s\n", "work", "text", "CJK chars",
                "Kelvorn", "floor", "x floor", "peak MiB", "stock", "peak MiB", "ratio");
    constexpr long SixtyFourMiB = 64L * 1024 * 1024 / 3;
    for (const wchar_t* kind : {L"end", L"middle"})
        for (const bool inLines : {true, false})
            for (const long length : {10000L, 1000000L, 10000000L})
                PrintRow({kind, inLines, length},
                         length == 10000L     ? "10,000"
                         : length == 1000000L ? "1,000,000"
                                              : "10,000,000",
                         stockUpTo);
    for (const bool inLines : {true, false})
    {
        PrintRow({L"paste", inLines, 20000L}, "20,000", stockUpTo);
        PrintRow({L"paste", inLines, 1000000L}, "1,000,000", stockUpTo);
        PrintRow({L"paste", inLines, SixtyFourMiB}, "64 MiB", stockUpTo);
    }
    std::printf(
        "\nGoals: a keystroke at 10,000,000 characters, at the end or in the middle, at most "
        "1.4 times the floor; a paste of 1,000,000 at most 50 ms (x86_64). A paste's floor "
        "also copies the pasted text from the clipboard once. The edit control is skipped "
        "above %ld characters (--stock-up-to N): it wraps in quadratic time.\n",
        stockUpTo);
    return 0;
}
