#pragma once

#include "TextBoxWin.h"
#include "forms/StdCtrls.h"

#include <windows.h>

// A memo is its text box, a window of its own class that answers the messages of a multi-line
// EDIT control; it reaches its TMemo through GWLP_USERDATA.
struct TMemo::Native
{
    explicit Native(TMemo& owner);
    ~Native();
    Native(const Native&) = delete;
    Native& operator=(const Native&) = delete;

    TextBoxWin& Box() const { return *TextBoxWin::Of(edit); }
    // Puts the memo's settings into effect: its styles say most of them, as an edit control's
    // do, to any tool that reads them, and the box takes them as the edit control would.
    void Apply(const TMemo& memo);

    HWND edit = nullptr;
};

TMemo* MemoOf(HWND control);
