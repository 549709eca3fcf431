// Chinese and Japanese typed through a real input method (IBus, with its pinyin and Anthy
// engines): composing shows in the upper box without touching either box's text, and each
// committed text refreshes the lower box once. input_method_test.sh starts IBus for it.

#include "MemoNative.h"
#include "Unit1.h"
#include "WindowDriver.h"
#include "conversion/HexEscape.h"

#include <gtest/gtest.h>

namespace
{

const std::u16string InitialText = u"你好\r\n";

struct Composition
{
    const char* engine;
    std::u16string keys;
    // Keys that pick a candidate without committing it; may be empty.
    std::u16string convert;
    Key commit;
    std::u16string committed;

    friend void PrintTo(const Composition& composition, std::ostream* out)
    {
        *out << composition.engine;
    }
};

class InputMethod : public testing::TestWithParam<Composition>
{
protected:
    void SetUp() override
    {
        form = TForm::Create<TForm1>(nullptr);
        WindowDriver::Activate(*form);
        form->Memo1->OnChange = [this](TObject* Sender)
        {
            ++refreshes;
            form->Memo1Change(Sender);
        };
        g_signal_connect(form->Memo1->NativeControl().View().Widget(), "preedit-changed",
                         G_CALLBACK(+[](GtkTextView*, gchar* text, gpointer seen)
                                    { *static_cast<std::string*>(seen) = text; }),
                         &preedit);
        ChooseEngine(GetParam().engine);
    }

    // ibus's exit status says nothing here: it is 1 even when the engine was set.
    static void ChooseEngine(const char* engine)
    {
        gchar* set[] = {const_cast<gchar*>("ibus"), const_cast<gchar*>("engine"),
                        const_cast<gchar*>(engine), nullptr};
        gchar* ask[] = {const_cast<gchar*>("ibus"), const_cast<gchar*>("engine"), nullptr};
        gchar* answer = nullptr;
        const auto flags = static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH);
        g_spawn_sync(nullptr, set, nullptr, flags, nullptr, nullptr, nullptr, nullptr, nullptr,
                     nullptr);
        g_spawn_sync(nullptr, ask, nullptr, flags, nullptr, nullptr, &answer, nullptr, nullptr,
                     nullptr);
        const std::string current = answer != nullptr ? answer : "";
        g_free(answer);
        ASSERT_EQ(current, std::string(engine) + "\n") << "IBus did not take the engine";
    }

    std::unique_ptr<TForm1> form;
    int refreshes = 0;
    std::string preedit;
};

TEST_P(InputMethod, ComposingChangesNothingAndEachCommitRefreshesOnce)
{
    const Composition& composition = GetParam();
    const std::u16string escapes = form->Memo2->Text();

    WindowDriver::Type(composition.keys);
    ASSERT_TRUE(WindowDriver::SettleUntil([&] { return !preedit.empty(); }))
        << "the input method composed nothing";
    if (!composition.convert.empty())
    {
        const std::string composed = preedit;
        WindowDriver::Type(composition.convert);
        ASSERT_TRUE(WindowDriver::SettleUntil([&] { return preedit != composed; }));
    }
    EXPECT_EQ(form->Memo1->Text(), InitialText);
    EXPECT_EQ(form->Memo2->Text(), escapes);
    EXPECT_EQ(refreshes, 0);

    WindowDriver::PressKey(composition.commit);
    ASSERT_TRUE(WindowDriver::SettleUntil([&] { return refreshes > 0 && preedit.empty(); }));
    // A second commit, or the key itself let through, would follow within IBus's round trip.
    const gint64 quiet = g_get_monotonic_time() + 300'000;
    while (g_get_monotonic_time() < quiet)
    {
        WindowDriver::Settle();
        g_usleep(1000);
    }
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(form->Memo1->Text(), InitialText + composition.committed);
    EXPECT_EQ(form->Memo2->Text(), BytesToHexEscapes(TextToUtf8(form->Memo1->Text())));
}

INSTANTIATE_TEST_SUITE_P(
    IBus, InputMethod,
    testing::Values(Composition{"libpinyin", u"nihao", u"", Key::Space, u"你好"},
                    Composition{"anthy", u"nihongo", u" ", Key::Enter, u"日本語"}),
    [](const testing::TestParamInfo<Composition>& case_)
    { return std::string(case_.param.engine); });

} // namespace
