// Chinese and Japanese typed through a real input method (IBus, with its pinyin and Anthy
// engines): composing shows in the upper box without touching either box's text, and each
// committed text refreshes the lower box once. input_method_test.sh starts IBus for it.

#include "MemoNative.h"
#include "Unit1.h"
#include "WindowDriver.h"
#include "conversion/HexEscape.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

const std::u16string InitialText = u"你好\r\n";

struct Composition
{
    const char* engine;
    // Spelled, and turned into characters where the engine does not do so by itself.
    std::u16string keys;
    // What the engine then offers, and commits on this key.
    std::u16string offered;
    Key commit;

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
        const std::string previousContext = FocusedInputContext();
        form = TForm::Create<TForm1>(nullptr);
        WindowDriver::Activate(*form);
        // The upper box joins IBus in the background; keys typed before that pass it by.
        ASSERT_TRUE(WindowDriver::SettleUntil(
            [&]
            {
                const std::string context = FocusedInputContext();
                return !context.empty() && context != previousContext;
            }))
            << "the upper box never joined IBus";
        form->Memo1->OnChange = [this](TObject* Sender)
        {
            ++refreshes;
            form->Memo1Change(Sender);
        };
        g_signal_connect(form->Memo1->NativeControl().view, "preedit-changed",
                         G_CALLBACK(+[](GtkTextView*, gchar* text, gpointer seen)
                                    { *static_cast<std::string*>(seen) = text; }),
                         &preedit);
        // ibus's exit status says nothing here: it is 1 even when the engine was set.
        Run({"ibus", "engine", GetParam().engine});
        ASSERT_EQ(Run({"ibus", "engine"}), std::string(GetParam().engine) + "\n")
            << "IBus did not take the engine";
    }

    // What the command printed.
    static std::string Run(std::vector<std::string> command)
    {
        std::vector<gchar*> argv;
        for (std::string& argument : command)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        gchar* output = nullptr;
        g_spawn_sync(nullptr, argv.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, &output,
                     nullptr, nullptr, nullptr);
        const std::string printed = output != nullptr ? output : "";
        g_free(output);
        return printed;
    }

    // The object path of the input context that IBus sends keys to, or nothing.
    static std::string FocusedInputContext()
    {
        static const std::string address = []
        {
            std::string printed = Run({"ibus", "address"});
            return printed.substr(0, printed.find('\n'));
        }();
        return Run({"gdbus", "call", "--address", address, "--dest", "org.freedesktop.IBus",
                    "--object-path", "/org/freedesktop/IBus", "--method",
                    "org.freedesktop.IBus.CurrentInputContext"});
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
    // The engine works through the keys one at a time, showing each step.
    const std::string offered = TextToUtf8(composition.offered);
    ASSERT_TRUE(WindowDriver::SettleUntil([&] { return preedit == offered; }))
        << "composing \"" << preedit << "\"";
    EXPECT_EQ(form->Memo1->Text(), InitialText);
    EXPECT_EQ(form->Memo2->Text(), escapes);
    EXPECT_EQ(refreshes, 0);

    WindowDriver::PressKey(composition.commit);
    ASSERT_TRUE(WindowDriver::SettleUntil([&] { return refreshes > 0 && preedit.empty(); }))
        << refreshes << " refreshes, still composing \"" << preedit << "\", upper box \""
        << TextToUtf8(form->Memo1->Text()) << "\"";
    // A second commit, or the key itself let through, would follow within IBus's round trip.
    const gint64 quiet = g_get_monotonic_time() + 300'000;
    while (g_get_monotonic_time() < quiet)
    {
        WindowDriver::Settle();
        g_usleep(1000);
    }
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(form->Memo1->Text(), InitialText + composition.offered);
    EXPECT_EQ(form->Memo2->Text(), BytesToHexEscapes(TextToUtf8(form->Memo1->Text())));
}

INSTANTIATE_TEST_SUITE_P(IBus, InputMethod,
                         testing::Values(Composition{"libpinyin", u"nihao", u"你好", Key::Space},
                                         Composition{"anthy", u"nihongo ", u"日本語", Key::Enter}),
                         [](const testing::TestParamInfo<Composition>& case_)
                         { return std::string(case_.param.engine); });

} // namespace
