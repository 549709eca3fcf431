// The largest paste we promise to take: 64 MiB of text through the clipboard, into the real
// window. GTK only: the Windows edit control, which stays the upper box there, takes minutes.

#include "Unit1.h"
#include "WindowDriver.h"
#include "conversion/HexEscape.h"

#include <chrono>
#include <gtest/gtest.h>

namespace
{

// Builds one ASCII string, replaces the upper box's text with it through the clipboard and key
// presses, then polls the lower box's length until the conversion has arrived, and only after that
// compares both boxes in full.
TEST(LargePaste, SixtyFourMebibytesArriveWholeAndTheLowerBoxShowsThemExactly)
{
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "too slow and too large under AddressSanitizer";
#endif
#endif
    const std::string line = "The quick brown fox jumps over the lazy dog, 0123456789 times.\r\n";
    std::string paste;
    paste.reserve(64 << 20);
    while (paste.size() + line.size() <= (64 << 20))
        paste += line;
    // The line is 64 bytes long, so 1,048,576 copies fill the 64 MiB exactly and this adds
    // nothing; with a line of another length it tops up the remainder.
    paste.append((64 << 20) - paste.size(), 'x');

    const auto form = TForm::Create<TForm1>(nullptr);
    WindowDriver::Activate(*form);
    WindowDriver::PressKey(Key::A, {.control = true});
    WindowDriver::PressKey(Key::Delete);
    WindowDriver::SetClipboard(paste);
    const auto start = std::chrono::steady_clock::now();
    WindowDriver::PressKey(Key::V, {.control = true});
    const std::size_t expected = paste.size();
    bool arrived = false;
    // Each byte becomes four characters such as \x54, hence 4 * expected. One SettleUntil may give
    // up too early for this much text, so up to 18 run.
    for (int wait = 0; wait < 18 && !arrived; ++wait)
        arrived =
            WindowDriver::SettleUntil([&] { return form->Memo2->Text().size() == 4 * expected; });
    const auto seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_TRUE(arrived) << "after " << seconds << " s";
    RecordProperty("seconds", std::to_string(seconds));

    const std::u16string upper = form->Memo1->Text();
    EXPECT_EQ(upper, std::u16string(paste.begin(), paste.end()));
    EXPECT_TRUE(form->Memo2->Text() == BytesToHexEscapes(TextToUtf8(upper)));
}

} // namespace
