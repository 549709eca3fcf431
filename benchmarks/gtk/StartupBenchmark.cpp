// Process start to first frame, and peak memory: Kelvorn against a minimal GTK 3 window, and
// against that window showing one line of text, one of GTK's own text views, or two of them
// where Kelvorn's boxes stand, in turns, each started afresh.
//
//   startup_benchmark KELVORN_STARTUP MINIMAL_WINDOW [RUNS]

#include <algorithm>
#include <cstdio>
#include <glib.h>
#include <string>
#include <vector>

namespace
{

// One start's figures: the time from just before the spawn to the first frame, and the peak
// memory. The zeros are never reported, since Measure ends the benchmark when a start fails.
struct Start
{
    double milliseconds = 0;
    double peakMiB = 0;
};

// Runs the program once, waits for it to exit and reads the two numbers it prints: a monotonic
// clock reading in microseconds and a peak in KiB. A reading 85000 above the start gives 85 ms, a
// peak of 51200 gives 50 MiB.
Start Measure(const char* program, const char* argument = nullptr)
{
    // Without an argument the list simply ends one entry sooner, at the first null.
    const char* argv[] = {program, argument, nullptr};
    gchar* output = nullptr;
    gint status = 0;
    // The monotonic clock is shared by the processes of one machine, so the child's reading can be
    // subtracted from this one. Taken before the spawn, it counts process creation too.
    const gint64 started = g_get_monotonic_time();
    if (!g_spawn_sync(nullptr, const_cast<gchar**>(argv), nullptr, G_SPAWN_DEFAULT, nullptr,
                      nullptr, &output, nullptr, &status, nullptr) ||
        !g_spawn_check_wait_status(status, nullptr))
    {
        g_free(output);
        std::fprintf(stderr, "%s did not start\n", program);
        // One failed start ends the whole benchmark, so no table is printed from fewer runs than
        // it claims.
        std::exit(1);
    }
    long long drawn = 0;
    long peak = 0;
    std::sscanf(output, "%lld %ld", &drawn, &peak);
    g_free(output);
    return {static_cast<double>(drawn - started) / 1000.0, static_cast<double>(peak) / 1024.0};
}

// Sorts its own copy, leaving the caller's runs in order. Eleven values give the sixth; an even
// count gives the upper of the middle two. The list must not be empty.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: %s KELVORN_STARTUP MINIMAL_WINDOW [RUNS]\n", argv[0]);
        return 2;
    }
    // At least one run, even for 0 or a negative count, because Median needs a value.
    const int runs = argc > 3 ? std::max(1, std::stoi(argv[3])) : 11;
    struct Program
    {
        const char* name;
        const char* path;
        const char* argument;
        std::vector<double> times;
        std::vector<double> peaks;
    };
    // The order matters: entry 0 is the one the others are compared with, and entry 4 is the one
    // the goal is measured against.
    Program programs[] = {{"Kelvorn", argv[1], nullptr, {}, {}},
                          {"minimal window", argv[2], nullptr, {}, {}},
                          {"  with a text", argv[2], "--text", {}, {}},
                          {"  with a text view", argv[2], "--text-view", {}, {}},
                          {"  with two text views", argv[2], "--two-text-views", {}, {}}};
    // These figures are dropped: the first start also pays for loading files from disk.
    for (Program& program : programs)
        Measure(program.path, program.argument);
    // Taking turns spreads a slow spell of the machine over all programs instead of one.
    for (int run = 0; run < runs; ++run)
        for (Program& program : programs)
        {
            const Start start = Measure(program.path, program.argument);
            program.times.push_back(start.milliseconds);
            program.peaks.push_back(start.peakMiB);
        }
    std::printf("Process start to first frame (median of %d, after one warm-up start each)\n\n",
                runs);
    std::printf("%-20s %10s %10s %14s %14s\n", "", "ms", "peak MiB", "Kelvorn / it",
                "memory ratio");
    const double kelvornTime = Median(programs[0].times);
    const double kelvornPeak = Median(programs[0].peaks);
    // Each ratio is Kelvorn's median divided by the row's: 80 ms against 100 ms prints 0.80x, and
    // Kelvorn's own row 1.00x.
    for (const Program& program : programs)
        std::printf("%-20s %10.1f %10.1f %13.2fx %13.2fx\n", program.name, Median(program.times),
                    Median(program.peaks), kelvornTime / Median(program.times),
                    kelvornPeak / Median(program.peaks));
    std::printf("\nGoal: at most 0.9x the window with two text views in time and peak memory "
                "(%.2fx and %.2fx).\n",
                kelvornTime / Median(programs[4].times), kelvornPeak / Median(programs[4].peaks));
    return 0;
}
