#pragma once

// No exception may leave for GTK's C code. What the user or an assistive tool asked for (a key,
// a click, the menu, a write) reports a failure as any handler does; drawing and layout, in the
// middle of GTK's own work, leave the view as it was.

#include "forms/Forms.h"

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
