// The text layout taking a keystroke's new text, against laying the same text out afresh (what
// every change cost before the layout kept its rows), in one run. Texts: the escapes of n CJK
// characters, one paragraph as the lower box always holds; and n CJK characters themselves, in
// lines of 80 and as one paragraph. The keystroke adds one character at the end or in the middle.

#include "conversion/HexEscape.h"
#include "text/TextBoxProfile.h"
#include "text/TextLayout.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace
{

// Advances that differ from character to character, as a proportional font's do, in the 1/1024
// pixels of Pango, but one for every ideograph, as in any CJK font: a row of them then ends at
// a fixed count, and a narrower letter typed among them moves every row after it, in the
// paragraph (the hard shape for keeping rows). A box 640 pixels wide.
int ProportionalAdvance(char32_t c)
{
    return (c >= 0x4E00 ? 12 : 7 + static_cast<int>(c % 5)) * 1024;
}
constexpr int BoxWidth = 640 * 1024;

enum class Shape
{
    Escapes,
    Lines,
    Paragraph,
};

std::u16string CjkText(long characters, bool inLines)
{
    std::u16string text;
    for (long i = 0; i < characters; ++i)
    {
        if (inLines && i > 0 && i % 80 == 0)
            text += u"\r\n";
        text += static_cast<char16_t>(0x4E00 + i % 20000);
    }
    return text;
}

// The text before the keystroke and after it, made once per shape and size.
const std::pair<std::u16string, std::u16string>& Texts(Shape shape, long characters, bool atEnd)
{
    static std::map<std::tuple<Shape, long, bool>, std::pair<std::u16string, std::u16string>> made;
    auto& texts = made[{shape, characters, atEnd}];
    if (!texts.first.empty())
        return texts;
    std::u16string upper = CjkText(characters, shape == Shape::Lines);
    const std::size_t at = atEnd ? upper.size() : upper.size() / 2;
    std::u16string typed = upper.substr(0, at) + u'a' + upper.substr(at);
    if (shape == Shape::Escapes)
    {
        upper = BytesToHexEscapes(TextToUtf8(upper));
        typed = BytesToHexEscapes(TextToUtf8(typed));
    }
    texts = {std::move(upper), std::move(typed)};
    return texts;
}

void Keystroke(benchmark::State& state, Shape shape, bool atEnd, bool afresh)
{
    const auto& [before, after] = Texts(shape, state.range(0), atEnd);
    TextLayout layout(GtkTextViewProfile().layout, ProportionalAdvance);
    layout.SetWidth(BoxWidth);
    for (auto _ : state)
    {
        state.PauseTiming();
        if (afresh)
            layout = TextLayout(GtkTextViewProfile().layout, ProportionalAdvance);
        else
            layout.SetText(before);
        layout.SetWidth(BoxWidth);
        std::u16string next = after;
        state.ResumeTiming();
        benchmark::DoNotOptimize(layout.SetText(std::move(next)));
        state.PauseTiming();
        next = std::u16string();
        state.ResumeTiming();
    }
    state.counters["rows"] = static_cast<double>(layout.RowCount());
}

void Register()
{
    const std::pair<const char*, Shape> shapes[] = {
        {"escapes", Shape::Escapes}, {"lines", Shape::Lines}, {"paragraph", Shape::Paragraph}};
    for (const auto& [shapeName, shape] : shapes)
        for (const bool atEnd : {true, false})
            for (const bool afresh : {true, false})
            {
                const std::string name = std::string(shapeName) + (atEnd ? "/end" : "/middle") +
                                         (afresh ? "/afresh" : "/kept-rows");
                benchmark::RegisterBenchmark(name.c_str(), Keystroke, shape, atEnd, afresh)
                    ->Arg(1'000'000)
                    ->Arg(10'000'000)
                    ->Unit(benchmark::kMillisecond)
                    ->Iterations(5);
            }
}

// The console's figures, then each case's time afresh over its time with the rows kept.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median")
                times_[run.benchmark_name()] = run.GetAdjustedRealTime();
    }

    void PrintRatios() const
    {
        std::printf("\n%-36s %12s %12s %8s\n", "keystroke", "afresh ms", "kept ms", "ratio");
        for (const auto& [name, afresh] : times_)
        {
            const std::size_t at = name.find("/afresh");
            if (at == std::string::npos)
                continue;
            const std::string kept = name.substr(0, at) + "/kept-rows" + name.substr(at + 7);
            const std::string shown =
                name.substr(0, at) + name.substr(at + 7, name.find("/iterations") - at - 7);
            const auto found = times_.find(kept);
            if (found == times_.end())
                continue;
            std::printf("%-36s %12.3f %12.3f %7.0fx\n", shown.c_str(), afresh, found->second,
                        afresh / found->second);
        }
    }

private:
    std::map<std::string, double> times_;
};

} // namespace

int main(int argc, char** argv)
{
    Register();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
