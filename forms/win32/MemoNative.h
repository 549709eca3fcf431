#pragma once

#include "forms/StdCtrls.h"

#include <windows.h>

// A memo is the text view, which answers the messages of a multi-line EDIT control and stays
// fast on any length; it reaches its TMemo through GWLP_USERDATA.
struct TMemo::Native
{
    explicit Native(TMemo& owner);
    ~Native();
    Native(const Native&) = delete;
    Native& operator=(const Native&) = delete;

    // Styles fixed at creation need a new control when they change: the text and selection
    // carry over.
    void Restyle();

    TMemo& owner;
    HWND edit = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
};

TMemo* MemoOf(HWND control);
