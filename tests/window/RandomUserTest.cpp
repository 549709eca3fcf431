// A seeded random user on the real window. After every step the lower box must hold the
// escapes of the upper box's whole text, the upper box the text the step should have made
// where that is known (typing, Enter, pasting, cutting at a known selection), and every step
// must be answered within a bound; every few hundred steps, undoing every edit must bring back
// the text the history began with and redoing them all the text from before. A failing run is cut
// down to the fewest steps that still fail, printed, and written to a file that replays as a run of
// its own:
//   KELVORN_RANDOM_USER_SEED=N KELVORN_RANDOM_USER_STEPS=N    a run with that seed and length
//   KELVORN_RANDOM_USER_REPLAY=path                           the steps written in that file

#include "RandomUser.h"

#include "Unit1.h"
#include "conversion/HexEscape.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>

namespace
{

const std::u16string InitialText = u"你好\r\n";
constexpr auto StepBound = std::chrono::seconds(20);

std::u16string EscapesOf(const std::u16string& text)
{
    return BytesToHexEscapes(TextToUtf8(text));
}

// The text a paste of these bytes gives, where it is certain: UTF-8 with no NUL and nothing
// ill-formed, which the boxes would each mend in their own way.
std::optional<std::u16string> TextOfBytes(const std::string& bytes)
{
    std::u16string text;
    for (std::size_t i = 0; i < bytes.size();)
    {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        if (lead == 0 || i + length > bytes.size())
            return std::nullopt;
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k)
            c = c << 6 | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
        if (c >= 0x10000)
            text += {static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)),
                     static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF))};
        else
            text += static_cast<char16_t>(c);
        i += length;
    }
    // Whatever was not well-formed does not come back the same.
    if (TextToUtf8(text) != bytes)
        return std::nullopt;
    return text;
}

// Nothing the user does here makes half a character: every typed and offered text is whole.
bool HasHalfAPair(std::u16string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const bool high = text[i] >= 0xD800 && text[i] <= 0xDBFF;
        const bool low = text[i] >= 0xDC00 && text[i] <= 0xDFFF;
        const bool lowFollows =
            i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
        if (low || (high && !lowFollows))
            return true;
        i += high ? 1 : 0;
    }
    return false;
}

bool HasControls(std::u16string_view text)
{
    for (const char16_t c : text)
        if (c < 0x20 || (c >= 0x7F && c < 0xA0))
            return true;
    return false;
}

class Run
{
public:
    Run() : form_(TForm::Create<TForm1>(nullptr))
    {
        WindowDriver::TakeToolkitComplaints();
        WindowDriver::Activate(*form_);
        elsewhere_ = std::make_unique<WindowDriver::StockBox>(*form_->Memo1);
        WindowDriver::Activate(*form_);
        WindowDriver::SetClipboard("pasted");
    }

    // What is wrong after the step, or nothing.
    std::optional<std::string> Do(const UserStep& step)
    {
        const auto started = std::chrono::steady_clock::now();
        std::optional<std::u16string> expected;
        try
        {
            expected = Perform(step);
        }
        catch (const std::exception& error)
        {
            return std::string("no answer: ") + error.what();
        }
        if (std::chrono::steady_clock::now() - started > StepBound)
            return std::string("the step took longer than the bound");
        const std::u16string upper = Upper().Text();
        if (Lower().Text() != EscapesOf(upper))
            return "the lower box does not hold the escapes of \"" + TextToUtf8(upper) + "\"";
        if (const std::string complaints = WindowDriver::TakeToolkitComplaints();
            !complaints.empty())
            return "the toolkit complained: " + complaints;
        if (HasHalfAPair(upper))
            return "the upper box holds half a character: \"" + TextToUtf8(upper) + "\"";
        if (expected && upper != *expected)
            return "the upper box holds \"" + TextToUtf8(upper) + "\" instead of \"" +
                   TextToUtf8(*expected) + "\"";
        return std::nullopt;
    }

    // Where the upper box keeps its edits, undoing all of them brings back the text it held when
    // its history began, and redoing them all the text with every edit made, which redoing what
    // the user took back gives first. Then an assistive tool writes that same text, which
    // begins the history anew, so that a long run never outgrows the thousand actions the
    // history keeps.
    std::optional<std::string> UndoAndRedoAll(std::u16string& historyStart)
    {
        if (!WindowDriver::UpperBoxUndoesEveryEdit)
            return std::nullopt;
        PressUntilTheMenuLacks("Redo", Key::Y);
        const std::u16string done = Upper().Text();
        PressUntilTheMenuLacks("Undo", Key::Z);
        if (Upper().Text() != historyStart)
            return "undoing every edit leaves \"" + TextToUtf8(Upper().Text()) +
                   "\" instead of \"" + TextToUtf8(historyStart) + "\"";
        if (Lower().Text() != EscapesOf(historyStart))
            return std::string("after undoing every edit the lower box is not in step");
        PressUntilTheMenuLacks("Redo", Key::Y);
        if (Upper().Text() != done)
            return "redoing every edit leaves \"" + TextToUtf8(Upper().Text()) +
                   "\" instead of \"" + TextToUtf8(done) + "\"";
        if (Lower().Text() != EscapesOf(done))
            return std::string("after redoing every edit the lower box is not in step");
        // A write of the text the box already holds changes nothing, and so begins nothing
        // when that text is empty: the tool writes another text first.
        WindowDriver::SetTextAsAssistiveTool(Upper(), done + u" ");
        WindowDriver::SetTextAsAssistiveTool(Upper(), done);
        if (Lower().Text() != EscapesOf(done))
            return std::string("after an assistive tool's write the lower box is not in step");
        historyStart = done;
        return std::nullopt;
    }

    TMemo& Upper() { return *form_->Memo1; }
    TMemo& Lower() { return *form_->Memo2; }

private:
    // Presses Ctrl and the key in the upper box until its own menu no longer offers the item:
    // in bursts, as opening the menu takes longer than a key.
    void PressUntilTheMenuLacks(const std::string& item, Key key)
    {
        constexpr int Burst = 40;
        Upper().SetFocus();
        for (int round = 0; round < 100; ++round)
        {
            std::vector<WindowDriver::MenuItemSeen> items;
            WindowDriver::CloseNextMenu(items);
            WindowDriver::PressKey(Key::F10, {.shift = true});
            if (!WindowDriver::SettleUntil([&] { return !items.empty(); }))
                throw std::runtime_error("the upper box's menu did not open");
            WindowDriver::SettleUntil([&] { return Upper().Focused(); });
            if (std::none_of(items.begin(), items.end(),
                             [&](const auto& seen) { return seen.label == item && seen.enabled; }))
                return;
            for (int press = 0; press < Burst; ++press)
                WindowDriver::PressKey(key, {.control = true});
        }
        throw std::runtime_error("the upper box still offers " + item);
    }

    // Performs the step and returns the upper box's text it must leave, where that is known.
    std::optional<std::u16string> Perform(const UserStep& step)
    {
        const std::u16string before = Upper().Text();
        const bool inUpper = Upper().Focused();
        const bool inLower = Lower().Focused();
        const int start = Upper().SelStart();
        const int length = Upper().SelLength();
        auto replaced = [&](std::u16string_view with)
        { return std::u16string(before).replace(start, length, with); };

        switch (step.kind)
        {
        case UserStep::Kind::Type:
            WindowDriver::Type(step.text);
            if (inLower)
                return before;
            if (inUpper && !HasControls(step.text))
                return replaced(step.text);
            return std::nullopt;
        case UserStep::Kind::Press:
            return Press(step, before, inUpper, inLower, replaced);
        case UserStep::Kind::OfferText:
        {
            const std::string bytes(step.text.begin(), step.text.end());
            WindowDriver::SetClipboard(bytes);
            clipboard_ = TextOfBytes(bytes);
            clipboardHoldsText_ = !bytes.empty();
            return before;
        }
        case UserStep::Kind::Click:
        case UserStep::Kind::ShiftClick:
        case UserStep::Kind::Drag:
        case UserStep::Kind::DoubleClick:
            // A drag over the upper box's selection may move it, as text views let it.
            return Point(step) && !step.lower ? std::nullopt : std::optional(before);
        case UserStep::Kind::OpenMenu:
        {
            if (!inUpper && !inLower)
                return before;
            std::vector<WindowDriver::MenuItemSeen> items;
            WindowDriver::CloseNextMenu(items);
            WindowDriver::PressKey(step.key, step.modifiers);
            if (!WindowDriver::SettleUntil([&] { return !items.empty(); }))
                throw std::runtime_error("the menu did not open");
            WindowDriver::SettleUntil([&] { return Upper().Focused() || Lower().Focused(); });
            return before;
        }
        case UserStep::Kind::LeaveAndReturn:
            elsewhere_->Activate();
            WindowDriver::Activate(*form_);
            return before;
        case UserStep::Kind::ClearUpper:
            Upper().SetFocus();
            WindowDriver::PressKey(Key::A, {.control = true});
            WindowDriver::PressKey(Key::Delete);
            return u"";
        }
        return std::nullopt;
    }

    template <class Replaced>
    std::optional<std::u16string> Press(const UserStep& step, const std::u16string& before,
                                        bool inUpper, bool inLower, Replaced replaced)
    {
        const std::u16string selected = before.substr(Upper().SelStart(), Upper().SelLength());
        const std::u16string lowerSelected =
            Lower().Text().substr(Lower().SelStart(), Lower().SelLength());
        WindowDriver::PressKey(step.key, step.modifiers);
        const Modifiers m = step.modifiers;
        const bool copy = (step.key == Key::C && m.control && !m.shift) ||
                          (step.key == Key::Insert && m.control && !m.shift);
        const bool cut = (step.key == Key::X && m.control && !m.shift) ||
                         (step.key == Key::Delete && m.shift && !m.control);
        const bool paste = (step.key == Key::V && m.control && !m.shift) ||
                           (step.key == Key::Insert && m.shift && !m.control);
        if (inLower)
        {
            // A read-only box copies on Ctrl+C; whether a cut copies is the platform's choice.
            if (copy && !lowerSelected.empty())
                clipboard_ = lowerSelected;
            else if (cut && !lowerSelected.empty())
                clipboard_ = std::nullopt;
            return before;
        }
        if (!inUpper)
            return std::nullopt;
        if (copy || cut)
        {
            // With nothing selected, the edit control's Shift+Delete deletes as Backspace does.
            if (selected.empty())
                return copy ? std::optional(before) : std::nullopt;
            clipboard_ = selected;
            clipboardHoldsText_ = true;
            return cut ? replaced(u"") : before;
        }
        if (paste)
        {
            // The text comes from the clipboard's owner after the key.
            if (!clipboard_)
            {
                if (clipboardHoldsText_)
                    WindowDriver::SettleUntil([&] { return Upper().Text() != before; });
                return std::nullopt;
            }
            const std::u16string expected = replaced(*clipboard_);
            WindowDriver::SettleUntil([&] { return Upper().Text() == expected; });
            return expected;
        }
        const bool enter = (step.key == Key::Enter || step.key == Key::KeypadEnter) && !m.alt;
        if (enter)
            return replaced(u"\r\n");
        const bool moves = step.key == Key::Left || step.key == Key::Right || step.key == Key::Up ||
                           step.key == Key::Down || step.key == Key::Home || step.key == Key::End ||
                           step.key == Key::PageUp || step.key == Key::PageDown ||
                           step.key == Key::Tab || step.key == Key::Escape ||
                           (step.key == Key::A && m.control);
        return moves ? std::optional(before) : std::nullopt;
    }

    // The mouse where a character is in sight; a drag in the upper box may move text, as a
    // text view lets it.
    bool Point(const UserStep& step)
    {
        TMemo& box = step.lower ? Lower() : Upper();
        const int size = static_cast<int>(box.Text().size());
        if (size == 0)
            return false;
        const int from = step.from % size;
        const int to = step.to % size;
        if (!WindowDriver::CharacterInSight(box, from) || !WindowDriver::CharacterInSight(box, to))
            return false;
        switch (step.kind)
        {
        case UserStep::Kind::Click:
            WindowDriver::ClickCharacter(box, from, false);
            break;
        case UserStep::Kind::ShiftClick:
            WindowDriver::ClickCharacter(box, from, true);
            break;
        case UserStep::Kind::Drag:
            WindowDriver::DragBetweenCharacters(box, from, to);
            break;
        default:
            WindowDriver::DoubleClickCharacter(box, from);
            break;
        }
        return true;
    }

    std::unique_ptr<TForm1> form_;
    std::unique_ptr<WindowDriver::StockBox> elsewhere_;
    // What a paste puts in, where it is known, and whether it puts in anything.
    std::optional<std::u16string> clipboard_ = u"pasted";
    bool clipboardHoldsText_ = true;
};

struct Failure
{
    std::size_t step;
    std::string what;
};

// Undo and redo are checked after every segment of this many steps, and at the end.
constexpr std::size_t UndoSegment = 250;
// A long run says how far it has come.
constexpr std::size_t ProgressEvery = 10000;

std::optional<Failure> RunSteps(const std::vector<UserStep>& steps)
{
    Run run;
    std::u16string historyStart = run.Upper().Text();
    for (std::size_t i = 0; i < steps.size(); ++i)
    {
        if (std::optional<std::string> wrong = run.Do(steps[i]))
            return Failure{i, *wrong};
        if ((i + 1) % UndoSegment == 0 || i + 1 == steps.size())
            try
            {
                if (std::optional<std::string> wrong = run.UndoAndRedoAll(historyStart))
                    return Failure{i, *wrong};
            }
            catch (const std::exception& error)
            {
                return Failure{i, std::string("no answer to undo and redo: ") + error.what()};
            }
        if ((i + 1) % ProgressEvery == 0)
        {
            std::printf("%zu steps\n", i + 1);
            std::fflush(stdout);
        }
    }
    return std::nullopt;
}

// The fewest steps that still fail: first the shortest tail of the run that fails on its own,
// then ever smaller runs of steps taken out while the rest fails. Bounded in tries and in time,
// since each try is a run of its own and a long run's tries take long.
std::vector<UserStep> Shortest(std::vector<UserStep> steps)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(20);
    auto mayTry = [&, tries = 0]() mutable
    { return ++tries <= 80 && std::chrono::steady_clock::now() < deadline; };
    for (const std::size_t tail : {20, 100, 500})
        if (tail < steps.size())
        {
            std::vector<UserStep> last(steps.end() - static_cast<std::ptrdiff_t>(tail),
                                       steps.end());
            if (RunSteps(last))
            {
                steps = std::move(last);
                break;
            }
        }
    for (std::size_t chunk = steps.size() / 2; chunk >= 1; chunk /= 2)
        for (std::size_t at = 0; at < steps.size();)
        {
            if (!mayTry())
                return steps;
            std::vector<UserStep> fewer(steps.begin(),
                                        steps.begin() + static_cast<std::ptrdiff_t>(at));
            fewer.insert(fewer.end(),
                         steps.begin() +
                             static_cast<std::ptrdiff_t>(std::min(at + chunk, steps.size())),
                         steps.end());
            if (const std::optional<Failure> failure = RunSteps(fewer))
            {
                fewer.resize(failure->step + 1);
                steps = std::move(fewer);
            }
            else
                at += chunk;
        }
    return steps;
}

std::uint64_t Setting(const char* name, std::uint64_t otherwise)
{
    const char* value = std::getenv(name);
    return value != nullptr ? std::strtoull(value, nullptr, 10) : otherwise;
}

std::vector<UserStep> StepsOfFile(const char* path)
{
    std::ifstream file(path);
    std::vector<UserStep> steps;
    for (std::string line; std::getline(file, line);)
        if (!line.empty())
            steps.push_back(ParseStep(line));
    return steps;
}

TEST(RandomUser, KeepsTheBoxesInStepWhateverTheUserDoes)
{
    const char* replay = std::getenv("KELVORN_RANDOM_USER_REPLAY");
    const std::uint64_t seed = Setting("KELVORN_RANDOM_USER_SEED", 1);
    const std::vector<UserStep> steps =
        replay != nullptr
            ? StepsOfFile(replay)
            : RandomSteps(seed, static_cast<int>(Setting("KELVORN_RANDOM_USER_STEPS", 2000)));
    const auto started = std::chrono::steady_clock::now();
    const std::optional<Failure> failure = RunSteps(steps);
    RecordProperty("steps", static_cast<int>(steps.size()));
    RecordProperty(
        "seconds",
        std::to_string(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count()));
    if (!failure)
        return;
    // Said at once: cutting a long run down takes long.
    std::printf("step %zu: %s\ncutting the run down\n", failure->step + 1, failure->what.c_str());
    std::fflush(stdout);
    std::vector<UserStep> failing(steps.begin(),
                                  steps.begin() + static_cast<std::ptrdiff_t>(failure->step + 1));
    const std::vector<UserStep> shortest = Shortest(failing);
    std::string list;
    for (const UserStep& step : shortest)
        list += Describe(step) + "\n";
    std::ofstream("random-user-failure.txt") << list;
    const std::optional<Failure> again = RunSteps(shortest);
    ADD_FAILURE() << (replay != nullptr ? std::string("replay of ") + replay
                                        : "seed " + std::to_string(seed))
                  << ", step " << failure->step + 1 << ": " << failure->what << "\n"
                  << "cut down to " << shortest.size() << " steps"
                  << (again ? ", which fail at step " + std::to_string(again->step + 1) + ": " +
                                  again->what
                            : std::string(", which no longer fail"))
                  << "; in random-user-failure.txt for KELVORN_RANDOM_USER_REPLAY:\n"
                  << list;
}

} // namespace
