// Throughput of the escaping against a copy of as many bytes as it writes (the floor) and
// against a plain per-byte formatter, on the same texts in one run.

#include "conversion/HexEscape.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace
{

// Text of size UTF-16 bytes in one script, in lines of 80 characters.
std::u16string SampleText(const std::string& script, std::size_t size)
{
    std::u16string text;
    // Two units beyond the target, since the loop tests the size only before an append, and a line
    // break or surrogate pair adds two at once: from 511 of 512 units the text ends at 513.
    text.reserve(size / 2 + 2);
    for (std::size_t i = 0; text.size() * 2 < size; ++i)
    {
        if (i % 81 == 80)
            text += u"\r\n";
        else if (script == "ascii")
            text += static_cast<char16_t>(u' ' + i % 95);
        else if (script == "cjk")
            text += static_cast<char16_t>(0x4E00 + i % 20000);
        else
        {
            // These code points lie above 0xFFFF and take two units each. For 0x1F600 the offset
            // is 0xF600: its upper bits, 0x3D, give 0xD83D and its lower ten, 0x200, give 0xDE00.
            const char32_t emoji = 0x1F600 + i % 80;
            text += static_cast<char16_t>(0xD800 + ((emoji - 0x10000) >> 10));
            text += static_cast<char16_t>(0xDC00 + ((emoji - 0x10000) & 0x3FF));
        }
    }
    return text;
}

std::u16string FormatEachByte(std::string_view bytes)
{
    std::u16string escapes;
    for (const char byte : bytes)
    {
        char group[5];
        // The cast matters where char is signed: 0xE4 would be widened to FFFFFFE4 and cut to \xFF
        // by the buffer's size.
        std::snprintf(group, sizeof group, "\\x%02X", static_cast<unsigned char>(byte));
        for (int i = 0; i < 4; ++i)
            escapes += static_cast<char16_t>(group[i]);
    }
    return escapes;
}

void Escape(benchmark::State& state, const std::u16string& text)
{
    std::size_t written = 0;
    for (auto _ : state)
    {
        // Building and freeing the result both fall inside the timed loop, as they do in the two
        // baselines, so the ratios compare like with like.
        std::u16string escapes = BytesToHexEscapes(TextToUtf8(text));
        written = escapes.size() * sizeof(char16_t);
        benchmark::DoNotOptimize(escapes.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * written));
}

void CopyOutput(benchmark::State& state, const std::u16string& text)
{
    // The escapes are made once, outside the timed loop, so that only allocating, copying and
    // freeing them is measured.
    const std::u16string output = BytesToHexEscapes(TextToUtf8(text));
    for (auto _ : state)
    {
        std::u16string copy(output);
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetBytesProcessed(
        static_cast<std::int64_t>(state.iterations() * output.size() * sizeof(char16_t)));
}

void Format(benchmark::State& state, const std::u16string& text)
{
    std::size_t written = 0;
    for (auto _ : state)
    {
        std::u16string escapes = FormatEachByte(TextToUtf8(text));
        written = escapes.size() * sizeof(char16_t);
        benchmark::DoNotOptimize(escapes.data());
    }
    // The rate counts bytes written, not read: 1 KiB of ASCII is 512 characters, so 512 UTF-8
    // bytes, 2048 units and 4096 bytes per iteration.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * written));
}

// Prints the usual table, then each escaping's time against its baselines.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        // Single runs and medians share a key, as run_name leaves out the aggregate's suffix, and
        // a later entry replaces an earlier one. Other aggregates, such as the deviation, must not
        // overwrite the time.
        for (const Run& run : runs)
            if (run.aggregate_name.empty() || run.aggregate_name == "median")
                times_[run.run_name.str()] = run.GetAdjustedRealTime();
    }

    void PrintRatios(const std::vector<std::string>& cases) const
    {
        std::printf("\n%-22s %14s %14s\n", "case", "escape/copy", "escape/format");
        for (const std::string& name : cases)
        {
            // A filter on the command line can leave benchmarks out. A case is shown only if all
            // three have a time, as at() throws for a missing key.
            if (!times_.contains("escape/" + name) || !times_.contains("copy/" + name) ||
                !times_.contains("format/" + name))
                continue;
            // Times of 2, 1 and 8 for escape, copy and format print as 2.00x and 0.25x.
            const double escape = times_.at("escape/" + name);
            std::printf("%-22s %13.2fx %13.2fx\n", name.c_str(), escape / times_.at("copy/" + name),
                        escape / times_.at("format/" + name));
        }
    }

private:
    std::map<std::string, double> times_;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    std::vector<std::string> cases;
    std::map<std::string, std::u16string> texts;
    for (const std::string script : {"ascii", "cjk", "emoji"})
        for (const std::size_t size : {std::size_t{1} << 10, std::size_t{32} << 10,
                                       std::size_t{1} << 20, std::size_t{64} << 20})
        {
            const std::string name = script + "/" + std::to_string(size >> 10) + "KiB";
            cases.push_back(name);
            const std::u16string& text = texts[name] = SampleText(script, size);
            benchmark::RegisterBenchmark(("escape/" + name).c_str(), Escape, text);
            benchmark::RegisterBenchmark(("copy/" + name).c_str(), CopyOutput, text);
            benchmark::RegisterBenchmark(("format/" + name).c_str(), Format, text);
        }
    RatioReporter reporter;
    // Running comes first: it hands the reporter the times that PrintRatios divides.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios(cases);
    benchmark::Shutdown();
    return 0;
}
