// Process start to first frame, and peak memory: Kelvorn against a minimal GTK 3 window,
// alternating, each started afresh.
//
//   startup_benchmark KELVORN_STARTUP MINIMAL_WINDOW [RUNS]

#include <algorithm>
#include <cstdio>
#include <glib.h>
#include <string>
#include <vector>

namespace
{

struct Start
{
    double milliseconds = 0;
    double peakMiB = 0;
};

// Runs the program to its end and reads from its output the monotonic time of its first frame and
// its peak memory in KiB. That clock is common to all processes, so the start taken here can be
// subtracted: 5,000,000 and 5,180,000 microseconds give 180.0 ms.
Start Measure(const char* program)
{
    const char* argv[] = {program, nullptr};
    gchar* output = nullptr;
    gint status = 0;
    // Taken before the spawn, so creating the process and loading its libraries count too.
    const gint64 started = g_get_monotonic_time();
    if (!g_spawn_sync(nullptr, const_cast<gchar**>(argv), nullptr, G_SPAWN_DEFAULT, nullptr,
                      nullptr, &output, nullptr, &status, nullptr) ||
        !g_spawn_check_wait_status(status, nullptr))
    {
        g_free(output);
        std::fprintf(stderr, "%s did not start\n", program);
        std::exit(1);
    }
    long long drawn = 0;
    long peak = 0;
    std::sscanf(output, "%lld %ld", &drawn, &peak);
    g_free(output);
    return {static_cast<double>(drawn - started) / 1000.0, static_cast<double>(peak) / 1024.0};
}

// Needs at least one value. An even count gives the upper of the middle two: index 2 of 4.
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
    // At least one run, as Median indexes into the results.
    const int runs = argc > 3 ? std::max(1, std::stoi(argv[3])) : 11;
    std::vector<double> kelvornTimes, minimalTimes, kelvornPeaks, minimalPeaks;
    // Both results are dropped: a first start may have to read files from disk that later ones
    // find in memory.
    Measure(argv[1]);
    Measure(argv[2]);
    for (int run = 0; run < runs; ++run)
    {
        // Taking turns spreads a slow change in the machine's load over both programs.
        const Start kelvorn = Measure(argv[1]);
        const Start minimal = Measure(argv[2]);
        kelvornTimes.push_back(kelvorn.milliseconds);
        kelvornPeaks.push_back(kelvorn.peakMiB);
        minimalTimes.push_back(minimal.milliseconds);
        minimalPeaks.push_back(minimal.peakMiB);
    }
    const double kelvorn = Median(kelvornTimes);
    const double minimal = Median(minimalTimes);
    std::printf("Process start to first frame (median of %d, after one warm-up start each)\n\n",
                runs);
    std::printf("%-16s %10s %10s\n", "", "ms", "peak MiB");
    std::printf("%-16s %10.1f %10.1f\n", "Kelvorn", kelvorn, Median(kelvornPeaks));
    std::printf("%-16s %10.1f %10.1f\n", "minimal GTK 3", minimal, Median(minimalPeaks));
    // Divides median by median, not run by run: 130 ms against 100 ms shows 1.30x.
    std::printf("%-16s %9.2fx %9.2fx\n", "ratio", kelvorn / minimal,
                Median(kelvornPeaks) / Median(minimalPeaks));
    std::printf("\nGoal: at most 1.3x the minimal window's time.\n");
    return 0;
}
