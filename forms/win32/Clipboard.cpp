#include "Clipboard.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>

namespace
{

using Clock = std::chrono::steady_clock;

// How long another program may hold the clipboard open before a copy or paste gives up on it.
constexpr auto Patience = std::chrono::seconds(1);
constexpr DWORD RetryMilliseconds = 10;

class OpenedClipboard
{
public:
    // Tries again while another program holds the clipboard open, for at most patience.
    OpenedClipboard(HWND owner, Clock::duration patience)
    {
        const auto deadline = Clock::now() + patience;
        while (!(open_ = OpenClipboard(owner) != FALSE) && Clock::now() < deadline)
            Sleep(RetryMilliseconds);
    }
    ~OpenedClipboard()
    {
        if (open_)
            CloseClipboard();
    }
    OpenedClipboard(const OpenedClipboard&) = delete;
    OpenedClipboard& operator=(const OpenedClipboard&) = delete;

    explicit operator bool() const { return open_; }

private:
    bool open_ = false;
};

// On an open clipboard.
void Write(std::u16string_view text)
{
    EmptyClipboard();
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(char16_t));
    if (memory == nullptr)
        return;
    auto* units = static_cast<char16_t*>(GlobalLock(memory));
    std::copy(text.begin(), text.end(), units);
    units[text.size()] = u'\0';
    GlobalUnlock(memory);
    if (SetClipboardData(CF_UNICODETEXT, memory) == nullptr)
        GlobalFree(memory);
}

// Only Wine makes opening the clipboard wait for its owner.
bool UnderWine()
{
    static const bool wine =
        GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
    return wine;
}

// Whether opening the clipboard now may wait for another program: under Wine, for its owner's
// answer.
bool AnotherProgramOwns()
{
    const HWND owner = GetClipboardOwner();
    DWORD process = 0;
    return owner != nullptr && GetWindowThreadProcessId(owner, &process) != 0 &&
           process != GetCurrentProcessId();
}

// The copies that had to wait, written in order by a thread of their own. Its window owns what
// it writes, so that the next program to open the clipboard finds an owner that answers.
class LateCopies
{
public:
    LateCopies() : thread_([this] { Run(); })
    {
        std::unique_lock<std::mutex> lock(mutex_);
        started_.wait(lock, [this] { return threadId_ != 0; });
    }
    // What was added is written first.
    ~LateCopies()
    {
        PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
        thread_.join();
    }
    LateCopies(const LateCopies&) = delete;
    LateCopies& operator=(const LateCopies&) = delete;

    void Add(std::u16string text)
    {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            waiting_.push_back(std::move(text));
        }
        PostMessageW(window_, WM_APP, 0, 0);
    }

    bool Waiting() const
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        return !waiting_.empty();
    }

    // Each copy waits for its owner a bounded time, so they are all written in the end.
    void WaitUntilWritten()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        written_.wait(lock, [this] { return waiting_.empty(); });
    }

    // The text of the last copy not yet on the clipboard, if any: a paste takes that.
    bool Newest(std::u16string& text) const
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (waiting_.empty())
            return false;
        text = waiting_.back();
        return true;
    }

private:
    void Run()
    {
        window_ = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            threadId_ = GetCurrentThreadId();
        }
        started_.notify_one();
        MSG message;
        while (GetMessageW(&message, nullptr, 0, 0) > 0)
        {
            if (message.message == WM_APP)
                WriteWaiting();
            else
                DispatchMessageW(&message);
        }
        DestroyWindow(window_);
    }

    // Only this thread takes copies off the queue, so the front stays where it is while written.
    void WriteWaiting()
    {
        while (Waiting())
        {
            const std::u16string* text = nullptr;
            {
                const std::lock_guard<std::mutex> lock(mutex_);
                text = &waiting_.front();
            }
            if (const OpenedClipboard clipboard(window_, Patience); clipboard)
                Write(*text);
            const std::lock_guard<std::mutex> lock(mutex_);
            waiting_.pop_front();
            if (waiting_.empty())
                written_.notify_all();
        }
    }

    mutable std::mutex mutex_;
    std::condition_variable started_;
    std::condition_variable written_;
    DWORD threadId_ = 0;
    HWND window_ = nullptr;
    std::deque<std::u16string> waiting_;
    std::thread thread_;
};

// Started by the first copy that has to wait; a copy made just before the window closed still
// goes on the clipboard before the program ends.
std::unique_ptr<LateCopies>& LateCopiesOnce()
{
    static std::unique_ptr<LateCopies> copies;
    return copies;
}

// The clipboard's text up to its terminating null, and never past its block: the system makes
// it from whatever form of text the owner gave.
std::u16string TextOnClipboard(HWND window)
{
    const OpenedClipboard clipboard(window, Patience);
    if (!clipboard)
        return {};
    const HANDLE data = GetClipboardData(CF_UNICODETEXT);
    if (data == nullptr)
        return {};
    const auto* units = static_cast<const char16_t*>(GlobalLock(data));
    if (units == nullptr)
        return {};
    const std::size_t room = GlobalSize(data) / sizeof(char16_t);
    const std::u16string text(units, std::find(units, units + room, u'\0'));
    GlobalUnlock(data);
    return text;
}

} // namespace

void SystemClipboard::Put(HWND window, std::u16string text, Copy when)
{
    std::unique_ptr<LateCopies>& late = LateCopiesOnce();
    // On Windows a copy is made on the window's thread, as everything else is.
    if (!UnderWine() || when == Copy::Now)
    {
        if (late)
            late->WaitUntilWritten();
        if (const OpenedClipboard clipboard(window, Patience); clipboard)
            Write(text);
        return;
    }
    // A copy never overtakes one made before it.
    if (!(late && late->Waiting()) && !AnotherProgramOwns())
        if (const OpenedClipboard clipboard(window, Clock::duration::zero()); clipboard)
            return Write(text);
    if (!late)
        late = std::make_unique<LateCopies>();
    late->Add(std::move(text));
}

std::u16string SystemClipboard::Text(HWND window)
{
    std::u16string text;
    if (const std::unique_ptr<LateCopies>& late = LateCopiesOnce(); late && late->Newest(text))
        return text;
    return TextOnClipboard(window);
}
