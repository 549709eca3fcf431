// A keystroke at the end of a long upper text, until the lower box has painted: Kelvorn's
// window, and beside it the same window with the stock edit control as the lower box, under
// the same refresh. Each case runs in a process of its own, so that its peak memory is its own.
//
//   refresh_benchmark [--stock-up-to N]        all cases, and the table
//   refresh_benchmark --case kelvorn|upper|stock N   one case: "median-ms peak-KiB"
//
// "upper" is Kelvorn's window with the refresh detached: what the upper edit control's own
// handling of the key costs.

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

void Settle()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// Typing "a" at the end of upper, through the edit control, until lower has painted.
double MedianKeystroke(HWND upper, HWND lower)
{
    const auto length = static_cast<WPARAM>(GetWindowTextLengthW(upper));
    SendMessageW(upper, EM_SETSEL, length, static_cast<LPARAM>(length));
    std::vector<double> times;
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    for (int i = 0; i < Keystrokes + 1; ++i)
    {
        Settle();
        LARGE_INTEGER start;
        LARGE_INTEGER end;
        QueryPerformanceCounter(&start);
        SendMessageW(upper, WM_CHAR, L'a', 1);
        UpdateWindow(lower);
        GdiFlush();
        QueryPerformanceCounter(&end);
        // The first keystroke also brings the lower box up to the text set without one.
        if (i > 0)
            times.push_back(1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) /
                            static_cast<double>(frequency.QuadPart));
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

double KelvornCase(long length, bool refresh)
{
    Application->Initialize();
    auto form = TForm::Create<TForm1>(nullptr);
    form->Show();
    Settle();
    const std::u16string text = UpperText(length);
    SetWindowTextW(form->Memo1->NativeControl().edit,
                   reinterpret_cast<const wchar_t*>(text.c_str()));
    if (!refresh)
        form->Memo1->OnChange = nullptr;
    return MedianKeystroke(form->Memo1->NativeControl().edit, form->Memo2->NativeControl().edit);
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

double StockCase(long length)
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
    const std::u16string text = UpperText(length);
    SetWindowTextW(boxes[0], reinterpret_cast<const wchar_t*>(text.c_str()));
    return MedianKeystroke(boxes[0], boxes[1]);
}

int RunCase(const std::wstring& view, long length)
{
    const double median =
        view == L"stock" ? StockCase(length) : KelvornCase(length, view == L"kelvorn");
    PROCESS_MEMORY_COUNTERS memory{};
    GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory);
    std::printf("%.2f %llu\n", median,
                static_cast<unsigned long long>(memory.PeakWorkingSetSize / 1024));
    std::fflush(stdout);
    return 0;
}

struct Figures
{
    double milliseconds = -1;
    unsigned long long peakKiB = 0;
};

// Runs this program on one case and reads the figures it prints.
Figures SpawnCase(const std::wstring& view, long length)
{
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    CreatePipe(&readEnd, &writeEnd, &inherit, 0);
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring commandLine =
        L"\"" + std::wstring(self) + L"\" --case " + view + L" " + std::to_wstring(length);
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
        std::sscanf(output.c_str(), "%lf %llu", &figures.milliseconds, &figures.peakKiB);
    }
    else
        CloseHandle(writeEnd);
    CloseHandle(readEnd);
    return figures;
}

} // namespace

int main()
{
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argc == 4 && std::wcscmp(argv[1], L"--case") == 0)
        return RunCase(argv[2], std::wcstol(argv[3], nullptr, 10));
    long stockUpTo = 1000;
    if (argc == 3 && std::wcscmp(argv[1], L"--stock-up-to") == 0)
        stockUpTo = std::wcstol(argv[2], nullptr, 10);

    std::printf("Keystroke at the end of the upper text until the lower box has painted "
                "(median of %d)\n\n",
                Keystrokes);
    std::printf("%10s %12s %10s %10s %12s %10s %8s\n", "CJK chars", "Kelvorn ms", "peak MiB",
                "upper ms", "edit ms", "peak MiB", "ratio");
    for (const long length : RefreshLengths)
    {
        const Figures ours = SpawnCase(L"kelvorn", length);
        const Figures upper = SpawnCase(L"upper", length);
        std::printf("%10ld %12.2f %10.1f %10.2f", length, ours.milliseconds,
                    static_cast<double>(ours.peakKiB) / 1024.0, upper.milliseconds);
        if (length > stockUpTo)
        {
            std::printf(" %12s %10s %8s\n", "skipped", "", "");
            continue;
        }
        const Figures stock = SpawnCase(L"stock", length);
        std::printf(" %12.2f %10.1f %7.1fx\n", stock.milliseconds,
                    static_cast<double>(stock.peakKiB) / 1024.0,
                    stock.milliseconds / ours.milliseconds);
    }
    std::printf("\nupper: the same keystroke with the refresh detached, the upper box's own cost.\n"
                "Goals: at most 16 ms at 100,000 and 100 ms at 1,000,000. The edit control is "
                "skipped above %ld characters (--stock-up-to N): it wraps in quadratic time.\n",
                stockUpTo);
    return 0;
}
