/*
 * Shows the main form and pumps the thread's messages, until WM_QUIT or until the queue is empty,
 * offering each one to be dispatched to the Tab handling first.
 */
#include "FormNative.h"

#include <commctrl.h>

namespace
{

// The show command the process was started with; 10 (show default) when it was given none.
int StartupShowCommand()
{
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);
    return (startup.dwFlags & STARTF_USESHOWWINDOW) != 0 ? startup.wShowWindow : SW_SHOWDEFAULT;
}

void DispatchOne(MSG& message)
{
    if (HandleDialogKey(message))
        return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

} // namespace

void TApplication::Initialize()
{
    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
}

void TApplication::Run()
{
    if (mainForm_ == nullptr)
        return;
    // Set before Show, whose first call places the window by this state.
    switch (StartupShowCommand())
    {
    case SW_SHOWMAXIMIZED:
        mainForm_->SetWindowState(TWindowState::wsMaximized);
        break;
    case SW_SHOWMINNOACTIVE:
        mainForm_->SetWindowState(TWindowState::wsMinimized);
        break;
    default:
        break;
    }
    mainForm_->Show();
    MSG message;
    // Zero means WM_QUIT and -1 an error; both end the loop.
    while (GetMessageW(&message, nullptr, 0, 0) > 0)
        DispatchOne(message);
}

void TApplication::ProcessMessages()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
    {
        if (message.message == WM_QUIT)
        {
            // PeekMessageW took it off the queue, so it is posted again, with its exit code, for
            // Run's loop to end on.
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        DispatchOne(message);
    }
}
