#pragma once

#include "forms/Forms.h"

#include <windows.h>

struct FontDeleter
{
    void operator()(HFONT font) const { DeleteObject(font); }
};

// A form is a top-level window of our own class; it reaches its TForm through GWLP_USERDATA.
struct TForm::Native
{
    explicit Native(TForm& owner);
    ~Native();
    Native(const Native&) = delete;
    Native& operator=(const Native&) = delete;

    HWND window;
    std::unique_ptr<std::remove_pointer_t<HFONT>, FontDeleter> font;
    bool placed = false;
    HWND lastFocus = nullptr; // the control to focus when the window is active again
};

// Whether the window is one of our forms.
bool IsFormWindow(HWND window);

// The forms' dialog keys, which the message loop offers every message before it is translated:
// Tab and Shift+Tab move the focus to the next or previous control, unless the focused memo
// wants tabs. Whether the message was one.
bool HandleDialogKey(const MSG& message);
