#pragma once

// A user who does anything, in any order: each step drawn from a weighted table of what a
// person does with the window (typing in many scripts, every Enter chord, deleting, moving
// and selecting with keys and the mouse, the clipboard with text of our own or another
// program's, undo and redo, Tab, the menus, leaving the window and coming back). A seed gives
// the same steps again; a list of steps can be written down and replayed.

#include "WindowDriver.h"

#include <cstdint>
#include <string>
#include <vector>

struct UserStep
{
    enum class Kind
    {
        Type,
        Press,
        // Another program puts text on the clipboard.
        OfferText,
        Click,
        ShiftClick,
        Drag,
        DoubleClick,
        // Shift+F10 or the menu key opens the focused box's menu, which is read and closed.
        OpenMenu,
        LeaveAndReturn,
        ClearUpper,
    };
    Kind kind = Kind::Type;
    std::u16string text;
    Key key = Key::Enter;
    Modifiers modifiers{};
    // For the mouse: which box, and the characters.
    bool lower = false;
    int from = 0;
    int to = 0;
};

// The steps of a run with this seed.
std::vector<UserStep> RandomSteps(std::uint64_t seed, int count);

// One line per step, and back.
std::string Describe(const UserStep& step);
UserStep ParseStep(const std::string& line);
