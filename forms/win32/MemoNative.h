#pragma once

#include "forms/StdCtrls.h"

#include <windows.h>

// A wrapping memo is the text view, which answers the messages of a multi-line EDIT control
// and stays fast on any length; one that does not wrap is the EDIT control itself. Either
// reaches its TMemo through GWLP_USERDATA.
struct TMemo::Native
{
    explicit Native(TMemo& owner);
    ~Native();
    Native(const Native&) = delete;
    Native& operator=(const Native&) = delete;

    // Styles fixed at creation need a new control when they change: the text and selection
    // carry over.
    void Restyle();

    // The edit control's text changed. While the user composes with an input method, the
    // composition stands in the text; the memo reports one change when the composed text has
    // gone in, after the composition ends.
    void TextChanged();
    // Whether the memo took a typed code unit itself, keeping a surrogate pair together.
    bool TypedUnit(wchar_t unit);
    void CompositionStarted();
    void CompositionEnded();
    void CompositionSettled();

    // Whether the memo calls for the text view.
    bool WantsView() const { return owner.WordWrap(); }

    TMemo& owner;
    HWND edit = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    bool isView = false;
    enum class Composition
    {
        None,
        Active,
        // Ended, with the composed characters still on their way in.
        Ending,
    } composition = Composition::None;
    bool changedWhileComposing = false;
    wchar_t pendingHighSurrogate = L'\0';
};

TMemo* MemoOf(HWND control);
