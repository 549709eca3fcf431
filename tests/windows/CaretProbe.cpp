// Watches Kelvorn's caret from outside, for a script that types into the program through the X
// server. While it waits for a key to take effect it reads only what the system keeps about the
// program's GUI thread: a message sent to the program would wake its thread, and with it any
// input left waiting, and so hide the very delay the script measures.
//   caret_probe    reads commands from standard input and answers each on one line:
//     window         waits up to 60 s for the program's window, active: "window" or "none"
//     focus          waits up to 20 s for the focus and caret in the lower box: "lower" or
//                    "elsewhere"
//     caret          the caret's position in the lower box: "X Y"
//     start          where the caret stands before the lower box's first character: "X Y"; asks
//                    the box, so only before the keys that are measured
//     await X Y MS   waits up to MS milliseconds for the caret at X Y: the milliseconds it took,
//                    or "timeout X Y" with where it stayed
//     leave X Y MS   waits up to MS milliseconds for the caret away from X Y: the same answers

#include <chrono>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <windows.h>

namespace
{

using Clock = std::chrono::steady_clock;

template <class Condition> bool PollFor(std::chrono::milliseconds limit, Condition done)
{
    const auto deadline = Clock::now() + limit;
    while (!done())
    {
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

BOOL CALLBACK FindForm(HWND window, LPARAM data)
{
    wchar_t name[32];
    if (GetClassNameW(window, name, 32) > 0 && lstrcmpW(name, L"KelvornForm") == 0 &&
        IsWindowVisible(window))
    {
        *reinterpret_cast<HWND*>(data) = window;
        return FALSE;
    }
    return TRUE;
}

class Program
{
public:
    bool Find()
    {
        // A start under qemu on a busy machine has been seen to take longer than 20 s.
        const auto deadline = Clock::now() + std::chrono::seconds(60);
        form_ = nullptr;
        while (form_ == nullptr && Clock::now() < deadline)
        {
            EnumWindows(FindForm, reinterpret_cast<LPARAM>(&form_));
            if (form_ == nullptr)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (form_ == nullptr)
            return false;
        // The boxes are the form's children in the tab order: the upper, then the lower.
        lower_ = GetWindow(GetWindow(form_, GW_CHILD), GW_HWNDNEXT);
        thread_ = GetWindowThreadProcessId(form_, nullptr);
        // Wine shows the window before it makes it the active one, and drops a key that comes
        // in between: a user cannot type that fast.
        return lower_ != nullptr && PollFor(std::chrono::seconds(20),
                                            [&]
                                            {
                                                const GUITHREADINFO info = Thread();
                                                return info.hwndActive == form_ &&
                                                       info.hwndFocus != nullptr;
                                            });
    }

    GUITHREADINFO Thread() const
    {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        GetGUIThreadInfo(thread_, &info);
        return info;
    }

    POINT FirstCharacter() const
    {
        DWORD_PTR position = 0;
        SendMessageTimeoutW(lower_, EM_POSFROMCHAR, 0, 0, SMTO_ABORTIFHUNG, 5000, &position);
        return {static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position))};
    }

    bool CaretInLower() const
    {
        const GUITHREADINFO info = Thread();
        return info.hwndFocus == lower_ && info.hwndCaret == lower_;
    }

private:
    HWND form_ = nullptr;
    HWND lower_ = nullptr;
    DWORD thread_ = 0;
};

} // namespace

int main()
{
    Program program;
    std::string line;
    while (std::getline(std::cin, line))
    {
        std::istringstream command(line);
        std::string verb;
        command >> verb;
        if (verb == "window")
            std::cout << (program.Find() ? "window" : "none");
        else if (verb == "focus")
            std::cout << (PollFor(std::chrono::seconds(20), [&] { return program.CaretInLower(); })
                              ? "lower"
                              : "elsewhere");
        else if (verb == "caret")
        {
            const RECT caret = program.Thread().rcCaret;
            std::cout << caret.left << ' ' << caret.top;
        }
        else if (verb == "start")
        {
            const POINT first = program.FirstCharacter();
            std::cout << first.x << ' ' << first.y;
        }
        else if (verb == "await" || verb == "leave")
        {
            LONG x = 0;
            LONG y = 0;
            long limit = 0;
            command >> x >> y >> limit;
            const bool arrive = verb == "await";
            const auto start = Clock::now();
            RECT caret{};
            const bool moved = PollFor(std::chrono::milliseconds(limit),
                                       [&]
                                       {
                                           caret = program.Thread().rcCaret;
                                           return (caret.left == x && caret.top == y) == arrive;
                                       });
            const auto took =
                std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
            if (moved)
                std::cout << took.count();
            else
                std::cout << "timeout " << caret.left << ' ' << caret.top;
        }
        else
            std::cout << "unknown command";
        std::cout << std::endl;
    }
}
