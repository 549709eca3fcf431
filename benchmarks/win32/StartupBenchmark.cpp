// Process start to first paint, and peak working set: Kelvorn against the same window built of
// two of the system's own edit controls, in turns, each started afresh.
//
//   startup_benchmark.exe [RUNS]    (beside kelvorn_startup.exe and edit_controls_window.exe)

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

namespace
{

// The negative time marks a start that gave no figures; main tests for it.
struct Start
{
    double milliseconds = -1;
    double peakMiB = 0;
};

// Swaps this program's file name for another in the same folder, so the current directory does not
// matter: from C:\\bench\\startup_benchmark.exe the first nine characters are kept. With no
// separator found, npos + 1 wraps to 0 and the bare name is left.
std::wstring Beside(const wchar_t* name)
{
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring path = self;
    return path.substr(0, path.find_last_of(L"\\/") + 1) + name;
}

// Starts the program and reads the counter and peak it prints at its first paint.
Start Measure(const std::wstring& program)
{
    // The child can write to the pipe only if it inherits the handle, hence TRUE here and in
    // CreateProcessW. The read end is then excluded, as only this process uses it.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    CreatePipe(&readEnd, &writeEnd, &inherit, 0);
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    // Quoted, because the path may contain spaces. CreateProcessW may write into the command line,
    // so it needs a modifiable string.
    std::wstring commandLine = L"\"" + program + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    LARGE_INTEGER started;
    // The performance counter is common to all processes, so the child's reading can be compared
    // with this one. Process creation is counted in.
    QueryPerformanceCounter(&started);
    Start start;
    if (CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                       &startup, &process))
    {
        // The child now holds its own copy. While this one stayed open, ReadFile would never see
        // the end of the pipe and the loop below would hang.
        CloseHandle(writeEnd);
        std::string output;
        char buffer[256];
        DWORD read = 0;
        // Reads until the child's end closes, and only then waits: a child blocked on a full pipe
        // could never exit.
        while (ReadFile(readEnd, buffer, sizeof buffer, &read, nullptr) && read > 0)
            output.append(buffer, read);
        WaitForSingleObject(process.hProcess, INFINITE);
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
        long long painted = 0;
        unsigned long long peakKiB = 0;
        LARGE_INTEGER frequency;
        QueryPerformanceFrequency(&frequency);
        // Both numbers must be read, otherwise start keeps its -1. With a frequency of 10,000,000,
        // a difference of 1,500,000 ticks is 150 ms.
        if (std::sscanf(output.c_str(), "%lld %llu", &painted, &peakKiB) == 2)
            start = {1000.0 * static_cast<double>(painted - started.QuadPart) /
                         static_cast<double>(frequency.QuadPart),
                     static_cast<double>(peakKiB) / 1024.0};
    }
    else
        CloseHandle(writeEnd);
    CloseHandle(readEnd);
    return start;
}

// Takes a copy to sort; an even count gives the upper of the middle two. Needs at least one value.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main()
{
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    // Text that is no number reads as 0 and so becomes one run, which keeps Median's list from
    // being empty.
    const int runs =
        argc > 1 ? std::max(1, static_cast<int>(std::wcstol(argv[1], nullptr, 10))) : 11;
    struct Program
    {
        const char* name;
        std::wstring path;
        std::vector<double> times;
        std::vector<double> peaks;
    };
    // Kelvorn must stay first: the ratios below take entry 0 as their numerator.
    Program programs[] = {{"Kelvorn", Beside(L"kelvorn_startup.exe"), {}, {}},
                          {"two edit controls", Beside(L"edit_controls_window.exe"), {}, {}}};
    // Warm-up results are ignored, a failure included; a program that cannot start is reported in
    // the first counted round.
    for (Program& program : programs)
        Measure(program.path);
    for (int run = 0; run < runs; ++run)
        for (Program& program : programs)
        {
            const Start start = Measure(program.path);
            // Stops before the -1 can enter the medians.
            if (start.milliseconds < 0)
            {
                std::fprintf(stderr, "%s did not start\n", program.name);
                return 1;
            }
            program.times.push_back(start.milliseconds);
            program.peaks.push_back(start.peakMiB);
        }
    std::printf("Process start to first paint (median of %d, after one warm-up start each)\n\n",
                runs);
    std::printf("%-20s %10s %10s %14s %14s\n", "", "ms", "peak MiB", "Kelvorn / it",
                "memory ratio");
    const double kelvornTime = Median(programs[0].times);
    const double kelvornPeak = Median(programs[0].peaks);
    // Below 1.00x Kelvorn is the quicker or the smaller; its own row shows 1.00x.
    for (const Program& program : programs)
        std::printf("%-20s %10.1f %10.1f %13.2fx %13.2fx\n", program.name, Median(program.times),
                    Median(program.peaks), kelvornTime / Median(program.times),
                    kelvornPeak / Median(program.peaks));
    return 0;
}
