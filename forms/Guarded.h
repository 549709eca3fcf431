#pragma once

// No exception may leave for the platform's own code, which calls the backends' handlers. What
// the user or an assistive tool asked for (a key, a click, the menu, a write) reports a failure
// as any handler does; drawing and layout, in the middle of the platform's own work, leave the
// box as it was.

#include "Forms.h"

template <class Action> void Reporting(Action action) noexcept
{
    try
    {
        action();
    }
    catch (...)
    {
        Application->HandleException(nullptr);
    }
}

template <class Action> void Quietly(Action action) noexcept
{
    try
    {
        action();
    }
    catch (...)
    {
    }
}
