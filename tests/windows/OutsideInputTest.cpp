// Keys from another program, as a person's come: through the system's input queue with
// SendInput, at a person's pace and in bursts, into Kelvorn.exe. Each key must take effect by
// itself, not when something else happens to wake the program.
//
// While it waits for a key's effect the test reads only what the system keeps on its own side:
// the program's focus and caret (GetGUIThreadInfo) and the clipboard. A message sent to the
// program, even EM_GETSEL, is handled by its thread and may wake it, and with it a key left
// waiting in its queue: the very fault looked for would hide. Messages are sent to it only when
// no key is on its way, to learn where things stand or to check the result exactly.
//
// The text the test pastes is owned, as another program's would be, by a window of its own,
// whose thread answers its messages except while the test keeps it busy, as the outside check
// that first saw keys held up left its own. Under Wine opening the clipboard first asks its
// owner, so a paste cannot be made before the owner answers, in any program; the owner is kept
// busy only while the program copies, which must not hold up the keys after it.

#include "Program.h"

#include <chrono>
#include <cstring>
#include <gtest/gtest.h>
#include <iostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>
#include <windows.h>

namespace
{

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Far beyond a key's usual few milliseconds, also for the shipped i686 build that qemu translates
// on a busy machine, where the slowest burst took about half a second. A key that waits for
// another event waits for ever; one held by a busy clipboard owner under Wine waits five seconds.
constexpr auto EffectBound = std::chrono::seconds(3);
// A quick typist's keys come about this far apart.
constexpr auto PersonsPace = milliseconds(30);

template <class Condition> bool WaitFor(Condition done, Clock::duration bound = EffectBound)
{
    const auto deadline = Clock::now() + bound;
    while (!done())
    {
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(milliseconds(2));
    }
    return true;
}

// Keys as the keyboard gives them: virtual key, scan code, the extended flag of the keys
// outside the typewriter block.
bool Extended(WORD key)
{
    switch (key)
    {
    case VK_HOME:
    case VK_END:
    case VK_INSERT:
    case VK_DELETE:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
        return true;
    default:
        return false;
    }
}

INPUT KeyInput(WORD key, bool up)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = (up ? KEYEVENTF_KEYUP : 0) | (Extended(key) ? KEYEVENTF_EXTENDEDKEY : 0);
    return input;
}

// A key with modifiers held: pressed in order, released in reverse.
std::vector<INPUT> Chord(std::vector<WORD> keys)
{
    std::vector<INPUT> inputs;
    for (const WORD key : keys)
        inputs.push_back(KeyInput(key, false));
    for (auto key = keys.rbegin(); key != keys.rend(); ++key)
        inputs.push_back(KeyInput(*key, true));
    return inputs;
}

// A character no key gives, as an input method or on-screen keyboard sends it.
std::vector<INPUT> UnicodeKey(wchar_t character)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wScan = character;
    input.ki.dwFlags = KEYEVENTF_UNICODE;
    INPUT release = input;
    release.ki.dwFlags |= KEYEVENTF_KEYUP;
    return {input, release};
}

void Send(std::vector<INPUT> inputs)
{
    ASSERT_EQ(SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)),
              inputs.size());
}

// The clipboard's text, or what says that it could not be read.
std::wstring ClipboardText()
{
    if (!WaitFor([] { return OpenClipboard(nullptr) != FALSE; }))
        return L"(the clipboard stayed open)";
    std::wstring text;
    if (const HANDLE data = GetClipboardData(CF_UNICODETEXT))
    {
        text = static_cast<const wchar_t*>(GlobalLock(data));
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
}

// Reads the clipboard only when it changed, so as not to keep it open for the program.
bool WaitForClipboardText(const std::wstring& expected)
{
    DWORD read = 0;
    return WaitFor(
        [&]
        {
            const DWORD sequence = GetClipboardSequenceNumber();
            return std::exchange(read, sequence) != sequence && ClipboardText() == expected;
        });
}

// The clipboard held open by this program, as a clipboard viewer holds it for a moment.
class HeldClipboard
{
public:
    HeldClipboard() : held_(WaitFor([] { return OpenClipboard(nullptr) != FALSE; })) {}
    ~HeldClipboard() { Release(); }
    HeldClipboard(const HeldClipboard&) = delete;
    HeldClipboard& operator=(const HeldClipboard&) = delete;

    explicit operator bool() const { return held_; }
    void Release()
    {
        if (std::exchange(held_, false))
            CloseClipboard();
    }

private:
    bool held_;
};

// Another program's window that owns the text the test puts on the clipboard, on a thread that
// answers its messages as a program's does, except while kept busy.
class ClipboardOwner
{
public:
    ClipboardOwner() : thread_([this] { Run(); }) { WaitForSingleObject(ready_, INFINITE); }
    ~ClipboardOwner()
    {
        PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
        thread_.join();
        CloseHandle(ready_);
        CloseHandle(release_);
    }
    ClipboardOwner(const ClipboardOwner&) = delete;
    ClipboardOwner& operator=(const ClipboardOwner&) = delete;

    void Put(const std::wstring& text)
    {
        ASSERT_TRUE(WaitFor([&] { return OpenClipboard(window_) != FALSE; }));
        EmptyClipboard();
        const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
        if (memory != nullptr)
        {
            std::memcpy(GlobalLock(memory), text.c_str(), bytes);
            GlobalUnlock(memory);
            if (SetClipboardData(CF_UNICODETEXT, memory) == nullptr)
                GlobalFree(memory);
        }
        CloseClipboard();
        ASSERT_EQ(ClipboardText(), text);
    }

    // While it lives, the owner's thread waits for something else and takes no message, as a
    // program's does in a long wait of its own. It still waits on its queue, so the system does
    // not count it as hung and keeps a caller waiting for its answer.
    class Busy
    {
    public:
        explicit Busy(ClipboardOwner& owner) : owner_(owner)
        {
            ResetEvent(owner_.ready_);
            PostMessageW(owner_.window_, WM_APP, 0, 0);
            WaitForSingleObject(owner_.ready_, INFINITE);
        }
        ~Busy() { SetEvent(owner_.release_); }
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;

    private:
        ClipboardOwner& owner_;
    };

private:
    void Run()
    {
        window_ = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
        threadId_ = GetCurrentThreadId();
        SetEvent(ready_);
        MSG message;
        while (GetMessageW(&message, nullptr, 0, 0) > 0)
        {
            if (message.message != WM_APP)
            {
                DispatchMessageW(&message);
                continue;
            }
            SetEvent(ready_);
            MsgWaitForMultipleObjects(1, &release_, FALSE, INFINITE, 0);
        }
        DestroyWindow(window_);
    }

    HANDLE ready_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE release_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    HWND window_ = nullptr;
    DWORD threadId_ = 0;
    std::thread thread_;
};

// What the system keeps about the program's GUI thread, read without a message to it.
class Watch
{
public:
    explicit Watch(HWND window) : thread_(GetWindowThreadProcessId(window, nullptr)) {}

    GUITHREADINFO Thread() const
    {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        GetGUIThreadInfo(thread_, &info);
        return info;
    }
    POINT Caret() const
    {
        const RECT caret = Thread().rcCaret;
        return {caret.left, caret.top};
    }

private:
    DWORD thread_;
};

bool operator==(POINT a, POINT b)
{
    return a.x == b.x && a.y == b.y;
}

// Asked of the program when no key is on its way.
LRESULT Ask(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
{
    DWORD_PTR result = 0;
    SendMessageTimeoutW(window, message, wParam, lParam, SMTO_ABORTIFHUNG, 5000, &result);
    return static_cast<LRESULT>(result);
}

std::wstring TextOf(HWND box)
{
    std::wstring text(static_cast<std::size_t>(Ask(box, WM_GETTEXTLENGTH)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        Ask(box, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
    return text;
}

std::pair<int, int> SelectionOf(HWND box)
{
    const LRESULT both = Ask(box, EM_GETSEL);
    return {LOWORD(both), HIWORD(both)};
}

// What a key does that can be seen from outside without asking the program.
enum class Effect
{
    Nothing,    // typed into the read-only box, a key that moves nothing there, or a copy that
                // lands later
    CaretMoves, // the caret leaves where it stood
    CaretAt,    // the caret stands at the step's place
};

struct Step
{
    const char* name;
    std::vector<INPUT> keys;
    Effect effect;
    POINT at{};
};

std::vector<Step> Typing(const std::wstring& text)
{
    std::vector<Step> steps;
    for (const wchar_t character : text)
    {
        const SHORT key = VkKeyScanW(character);
        std::vector<WORD> keys;
        if ((key & 0x100) != 0)
            keys.push_back(VK_SHIFT);
        keys.push_back(static_cast<WORD>(key & 0xFF));
        steps.push_back({"a typed character", Chord(keys), Effect::CaretMoves});
    }
    return steps;
}

// The keys a person might try in the read-only box, none of which changes anything there.
std::vector<Step> TriedInTheLowerBox()
{
    return {{"Shift+Q", Chord({VK_SHIFT, 'Q'}), Effect::Nothing},
            {"W", Chord({'W'}), Effect::Nothing},
            {"a CJK character", UnicodeKey(L'\x4F60'), Effect::Nothing},
            {"Enter", Chord({VK_RETURN}), Effect::CaretMoves},
            {"Backspace", Chord({VK_BACK}), Effect::Nothing},
            {"Home", Chord({VK_HOME}), Effect::Nothing},
            {"Delete", Chord({VK_DELETE}), Effect::Nothing},
            {"Ctrl+V", Chord({VK_CONTROL, 'V'}), Effect::Nothing},
            {"Shift+Insert", Chord({VK_SHIFT, VK_INSERT}), Effect::Nothing},
            {"Ctrl+A", Chord({VK_CONTROL, 'A'}), Effect::CaretMoves},
            {"Ctrl+X", Chord({VK_CONTROL, 'X'}), Effect::Nothing},
            {"Delete", Chord({VK_DELETE}), Effect::Nothing},
            {"Ctrl+Z", Chord({VK_CONTROL, 'Z'}), Effect::Nothing},
            {"Ctrl+C", Chord({VK_CONTROL, 'C'}), Effect::Nothing}};
}

class OutsideInput : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(program_.window, nullptr);
        const std::vector<HWND> boxes = EditBoxes(program_.window);
        ASSERT_EQ(boxes.size(), 2u);
        upper_ = boxes[0];
        lower_ = boxes[1];
        // Wine shows the window before it makes it the active one, and drops a key that comes
        // in between: a person cannot type that fast.
        ASSERT_TRUE(WaitFor(
            [&]
            {
                const GUITHREADINFO info = watch_.Thread();
                return info.hwndActive == program_.window && info.hwndFocus == upper_ &&
                       info.hwndCaret == upper_;
            }));
    }

    void TearDown() override
    {
        EXPECT_EQ(program_.CloseAndWait(), 0u);
        if (slowest_.name != nullptr)
            std::cout << "slowest effect: " << slowest_.name << ", "
                      << std::chrono::duration_cast<milliseconds>(slowest_.took).count() << " ms\n";
    }

    // Sends the step's keys and waits for what they do; whether it showed.
    bool Take(const Step& step)
    {
        const POINT caret = watch_.Caret();
        const auto sent = Clock::now();
        Send(step.keys);
        bool shown = true;
        if (step.effect == Effect::CaretMoves)
            shown = WaitFor([&] { return !(watch_.Caret() == caret); });
        else if (step.effect == Effect::CaretAt)
            shown = WaitFor([&] { return watch_.Caret() == step.at; });
        if (step.effect != Effect::Nothing && Clock::now() - sent > slowest_.took)
            slowest_ = {step.name, Clock::now() - sent};
        EXPECT_TRUE(shown) << step.name << ": no effect within "
                           << std::chrono::duration_cast<milliseconds>(EffectBound).count()
                           << " ms, the caret at " << watch_.Caret().x << "," << watch_.Caret().y;
        return shown;
    }

    // Keys a person types, each awaited before the next comes at the person's pace.
    void AtPersonsPace(const std::vector<Step>& steps)
    {
        for (const Step& step : steps)
        {
            const auto sent = Clock::now();
            if (!Take(step))
                return;
            std::this_thread::sleep_until(sent + PersonsPace);
        }
    }

    // Keys all at once, as a key held down or a macro sends them, the last one's effect awaited:
    // it shows only once every key before it was handled.
    void InABurst(const std::vector<Step>& steps, const Step& last)
    {
        std::vector<INPUT> keys;
        for (const Step& step : steps)
            keys.insert(keys.end(), step.keys.begin(), step.keys.end());
        keys.insert(keys.end(), last.keys.begin(), last.keys.end());
        Take({"a burst", keys, last.effect, last.at});
    }

    // Where the caret stands in the lower box once Tab has brought it there.
    POINT FocusLower()
    {
        Send(Chord({VK_TAB}));
        EXPECT_TRUE(WaitFor(
            [&]
            {
                const GUITHREADINFO info = watch_.Thread();
                return info.hwndFocus == lower_ && info.hwndCaret == lower_;
            }))
            << "Tab did not reach the lower box";
        // The focus arrives with the caret, which is placed a moment later.
        const LRESULT first = Ask(lower_, EM_POSFROMCHAR);
        const POINT start{static_cast<short>(LOWORD(first)), static_cast<short>(HIWORD(first))};
        EXPECT_TRUE(WaitFor([&] { return watch_.Caret() == start; }));
        return start;
    }

    struct Slowest
    {
        const char* name = nullptr;
        Clock::duration took{};
    };

    ClipboardOwner owner_;
    Slowest slowest_;
    Program program_{-1};
    Watch watch_{program_.window};
    HWND upper_ = nullptr;
    HWND lower_ = nullptr;
};

TEST_F(OutsideInput, EachKeyTakesEffectByItselfThroughALongSession)
{
    const std::wstring sentence = L"the quick brown fox jumps over the lazy dog";
    AtPersonsPace(Typing(sentence));
    AtPersonsPace({{"Enter", Chord({VK_RETURN}), Effect::CaretMoves}});
    AtPersonsPace(Typing(L"a second line, with a typo"));
    const Step backspace{"Backspace", Chord({VK_BACK}), Effect::CaretMoves};
    AtPersonsPace({backspace, backspace, backspace, backspace});
    AtPersonsPace(Typing(L"mistake"));
    ASSERT_NO_FATAL_FAILURE(owner_.Put(L" and pasted words"));
    AtPersonsPace({{"Ctrl+V", Chord({VK_CONTROL, 'V'}), Effect::CaretMoves},
                   {"Home", Chord({VK_HOME}), Effect::CaretMoves},
                   {"Ctrl+A", Chord({VK_CONTROL, 'A'}), Effect::CaretMoves},
                   {"Delete", Chord({VK_DELETE}), Effect::CaretMoves}});
    const POINT upperStart = watch_.Caret();
    AtPersonsPace({{"Ctrl+Z", Chord({VK_CONTROL, 'Z'}), Effect::CaretMoves}});
    ASSERT_FALSE(HasFailure());

    // A burst: words typed over what the undo put back, which stands selected, then copied and
    // pasted after themselves; the paste takes what was just copied.
    const std::wstring burst = L" burst";
    InABurst(Typing(burst),
             {"Ctrl+A, Ctrl+C, Ctrl+End, Ctrl+V and Ctrl+Home",
              [&]
              {
                  std::vector<INPUT> keys;
                  for (const auto& chord : {Chord({VK_CONTROL, 'A'}), Chord({VK_CONTROL, 'C'}),
                                            Chord({VK_CONTROL, VK_END}), Chord({VK_CONTROL, 'V'}),
                                            Chord({VK_CONTROL, VK_HOME})})
                      keys.insert(keys.end(), chord.begin(), chord.end());
                  return keys;
              }(),
              Effect::CaretAt, upperStart});
    EXPECT_EQ(TextOf(upper_), burst + burst);

    ASSERT_NO_FATAL_FAILURE(owner_.Put(std::wstring(400, L'x')));
    AtPersonsPace({{"Ctrl+A", Chord({VK_CONTROL, 'A'}), Effect::CaretMoves},
                   {"Ctrl+V of 400 characters", Chord({VK_CONTROL, 'V'}), Effect::CaretMoves}});
    // Another program writes the box, as an assistive tool does.
    const std::wstring written = L"written by another program, " + std::wstring(400, L'y');
    Ask(upper_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(written.c_str()));
    const POINT lowerStart = FocusLower();
    ASSERT_FALSE(HasFailure());
    const std::wstring escapes = TextOf(lower_);
    ASSERT_EQ(escapes.size(), 4 * written.size());

    {
        // The program that owns the clipboard is busy while the keys come, as the outside
        // check was: copies wait for it, the keys must not.
        const ClipboardOwner::Busy busy(owner_);
        std::vector<Step> keys = TriedInTheLowerBox();
        keys.push_back({"Ctrl+Insert", Chord({VK_CONTROL, VK_INSERT}), Effect::Nothing});
        keys.push_back({"Home", Chord({VK_HOME}), Effect::CaretMoves});
        keys.push_back({"End", Chord({VK_END}), Effect::CaretMoves});
        AtPersonsPace(keys);
        InABurst(TriedInTheLowerBox(),
                 {"Ctrl+Home", Chord({VK_CONTROL, VK_HOME}), Effect::CaretAt, lowerStart});
    }
    EXPECT_TRUE(WaitForClipboardText(escapes)) << "the copies did not land once the owner answered";
    EXPECT_EQ(TextOf(upper_), written);
    EXPECT_EQ(TextOf(lower_), escapes);
    EXPECT_EQ(SelectionOf(lower_), std::make_pair(0, 0));
}

// Clipboard viewers and managers hold the clipboard open for a moment all the time: a copy or
// a paste that finds it held tries again rather than being lost.
TEST_F(OutsideInput, ACopyWaitsForTheClipboardHeldOpenByAnotherProgram)
{
    FocusLower();
    AtPersonsPace({{"Ctrl+A", Chord({VK_CONTROL, 'A'}), Effect::CaretMoves}});
    const std::wstring escapes = TextOf(lower_);
    HeldClipboard held;
    ASSERT_TRUE(held);
    AtPersonsPace({{"Ctrl+C", Chord({VK_CONTROL, 'C'}), Effect::Nothing},
                   {"Home", Chord({VK_HOME}), Effect::CaretMoves}});
    // The copy has been asked for and found the clipboard held; a viewer lets go soon after.
    std::this_thread::sleep_for(milliseconds(200));
    held.Release();
    EXPECT_TRUE(WaitForClipboardText(escapes));
}

TEST_F(OutsideInput, APasteWaitsForTheClipboardHeldOpenByAnotherProgram)
{
    ASSERT_NO_FATAL_FAILURE(owner_.Put(L"pasted"));
    const std::wstring before = TextOf(upper_);
    HeldClipboard held;
    ASSERT_TRUE(held);
    Send(Chord({VK_CONTROL, 'V'}));
    std::this_thread::sleep_for(milliseconds(200));
    const POINT caret = watch_.Caret();
    held.Release();
    EXPECT_TRUE(WaitFor([&] { return !(watch_.Caret() == caret); }));
    EXPECT_EQ(TextOf(upper_), before + L"pasted");
}

} // namespace
