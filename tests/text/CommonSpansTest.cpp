#include "text/CommonSpans.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

std::u16string Escapes(std::size_t length)
{
    std::u16string text;
    for (std::size_t i = 0; i < length; ++i)
        text += u"\\xE4"[i % 4];
    return text;
}

} // namespace

// A difference at every place about the edges of the comparison's steps (32 units with SSE2,
// 4,096 with the C library's memcmp), counted from either end, each text starting at any
// alignment, the difference in either byte of a unit or in the lengths alone.
TEST(CommonSpans, FindTheFirstAndLastDifferenceWhereverTheyFall)
{
    const std::u16string base = Escapes(9000);
    std::vector<std::size_t> places;
    for (const std::size_t step : {32, 4096})
        for (const std::size_t edge : {step, 2 * step})
            for (std::size_t at = edge - std::min<std::size_t>(edge, 40); at < edge + 40; ++at)
            {
                places.push_back(at);
                places.push_back(base.size() - 1 - at);
            }
    for (const std::size_t shift : {0, 1, 3, 8})
        for (const std::size_t at : places)
            for (const char16_t flipped : {0x0100, 0x0001})
            {
                if (at < shift)
                    continue;
                std::u16string changed = base;
                changed[at] ^= flipped;
                const std::u16string_view a = std::u16string_view(base).substr(shift);
                const std::u16string_view b = std::u16string_view(changed).substr(shift);
                ASSERT_EQ(CommonPrefix(a, b), at - shift) << at << " " << shift;
                ASSERT_EQ(CommonSuffix(a, b, a.size()), base.size() - 1 - at) << at << " " << shift;
            }
    for (const std::size_t length : {0, 1, 31, 32, 33, 100, 4095, 4096, 4097, 8500})
    {
        const std::u16string longer = Escapes(length + 5);
        const std::u16string_view start = std::u16string_view(longer).substr(0, length);
        const std::u16string_view end = std::u16string_view(longer).substr(5);
        EXPECT_EQ(CommonPrefix(longer, start), length);
        EXPECT_EQ(CommonPrefix(start, longer), length);
        EXPECT_EQ(CommonSuffix(longer, end, length), length);
        EXPECT_EQ(CommonSuffix(end, longer, length + 5), length);
    }
}

TEST(CommonSpans, TheSuffixStopsAtItsLimit)
{
    const std::u16string text = Escapes(9000);
    for (const std::size_t limit : {0, 1, 31, 32, 33, 4095, 4096, 4097, 8999, 9000})
        EXPECT_EQ(CommonSuffix(text, text, limit), limit);
    EXPECT_EQ(CommonSuffix(text, text, 20000), 9000u);
}

// Compared block by block as a text is written, the spans are those of the two texts whole:
// for an edit anywhere, of any size, whatever the blocks' size, the prefix and the suffix
// never overlapping.
TEST(CommonSpans, BlockByBlockFindTheSameSpansAsTheWholeTexts)
{
    const std::u16string base = Escapes(300);
    struct Edit
    {
        std::size_t at;
        std::size_t removed;
        std::u16string inserted;
    };
    const Edit edits[] = {
        {0, 0, u""},       {0, 0, u"a"},   {300, 0, u"\\x41"}, {150, 0, u"xE4\\"}, {150, 4, u""},
        {0, 300, u""},     {0, 300, u"b"}, {299, 1, u"4"},     {1, 298, u""},      {4, 0, u"\\xE4"},
        {100, 50, u"\\x"}, {0, 1, u"\\"},  {296, 4, u"\\xE4"}, {0, 4, u""},        {296, 4, u""},
    };
    for (const Edit& edit : edits)
    {
        std::u16string after = base;
        after.replace(edit.at, edit.removed, edit.inserted);
        const std::size_t prefix = CommonPrefix(base, after);
        const std::size_t suffix =
            CommonSuffix(base, after, std::min(base.size(), after.size()) - prefix);
        for (const std::size_t block : {1, 3, 4, 7, 64, 299, 300, 400})
        {
            BlockwiseCommonSpans spans(base, after.size());
            for (std::size_t first = 0; first < after.size(); first += block)
                spans.Compare(first, after.data() + first, std::min(block, after.size() - first));
            EXPECT_EQ(spans.Prefix(), prefix) << edit.at << " " << edit.removed << " " << block;
            EXPECT_EQ(spans.Suffix(), suffix) << edit.at << " " << edit.removed << " " << block;
        }
    }
}
