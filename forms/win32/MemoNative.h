#pragma once

#include "forms/StdCtrls.h"

#include <windows.h>

// A memo is a multi-line EDIT control, or for a wrapping read-only memo the read-only view,
// which answers the same messages and stays fast on any length. Either reaches its TMemo
// through GWLP_USERDATA.
struct TMemo::Native
{
    explicit Native(TMemo& owner);
    ~Native();
    Native(const Native&) = delete;
    Native& operator=(const Native&) = delete;

    // Styles fixed at creation need a new control when they change: the text and selection
    // carry over.
    void Restyle();

    // Whether the memo calls for the read-only view.
    bool WantsView() const { return owner.ReadOnly() && owner.WordWrap(); }

    TMemo& owner;
    HWND edit = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    bool isView = false;
};

TMemo* MemoOf(HWND control);
