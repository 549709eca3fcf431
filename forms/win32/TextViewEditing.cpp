// The editing side of the text view: the user's edits and their undo, the clipboard, and what
// programs and assistive tools write.

#include "Clipboard.h"
#include "MemoNative.h"
#include "TextView.h"
#include "TextViewAutomation.h"

#include <algorithm>
#include <utility>

void TextView::Edited()
{
    modified_ = true;
    ScrollTo(topRow_);
    SelectionChanged();
    TellOfChange();
}

void TextView::ShowEdit()
{
    ScrollTo(topRow_);
    SelectionChanged();
    TellReadersOfChange();
}

// The memo is asked itself, rather than told with EN_CHANGE, as its answer decides whether the
// edit stays; no exception may pass through the system's code on its way back.
bool TextView::EditedWhole()
{
    modified_ = true;
    ShowEdit();
    TMemo* memo = MemoOf(window_);
    return memo == nullptr || memo->ChangeWhole();
}

void TextView::TakenBack()
{
    ShowEdit();
    if (TMemo* memo = MemoOf(window_))
        memo->ChangeTakenBack();
}

void TextView::TellReadersOfChange()
{
    NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, window_, OBJID_CLIENT, CHILDID_SELF);
    TellAutomationOfTextChange(window_);
}

void TextView::TellOfChange()
{
    TellReadersOfChange();
    // As the edit control tells its parent; the form hears of the memo's change this way.
    SendMessageW(GetParent(window_), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(window_), EN_CHANGE),
                 reinterpret_cast<LPARAM>(window_));
}

void TextView::LimitReached()
{
    SendMessageW(GetParent(window_), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(window_), EN_MAXTEXT),
                 reinterpret_cast<LPARAM>(window_));
}

void TextView::PutOnClipboard(std::u16string_view text) const
{
    Clipboard::Put(window_, std::u16string(text));
}

void TextView::RequestClipboardText()
{
    box_.Paste(Clipboard::Text(window_));
}
