#include "SurrogatePairs.h"

#include "text/Surrogates.h"

namespace
{

bool Held(int key)
{
    return GetKeyState(key) < 0;
}

// The edit control's own text, read in place rather than copied: only the units next to the
// caret are looked at.
class EditText
{
public:
    explicit EditText(HWND edit)
        : handle_(reinterpret_cast<HLOCAL>(SendMessageW(edit, EM_GETHANDLE, 0, 0))),
          text_(handle_ != nullptr ? static_cast<const wchar_t*>(LocalLock(handle_)) : nullptr),
          length_(static_cast<DWORD>(GetWindowTextLengthW(edit)))
    {
    }
    ~EditText()
    {
        if (text_ != nullptr)
            LocalUnlock(handle_);
    }
    EditText(const EditText&) = delete;
    EditText& operator=(const EditText&) = delete;

    // Whether index falls between the two units of a pair.
    bool InsidePair(DWORD index) const
    {
        return text_ != nullptr && index > 0 && index < length_ &&
               IsHighSurrogate(text_[index - 1]) && IsLowSurrogate(text_[index]);
    }

private:
    HLOCAL handle_;
    const wchar_t* text_;
    DWORD length_;
};

void Selection(HWND edit, DWORD& start, DWORD& end)
{
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
}

} // namespace

bool DeletePairWhole(HWND edit, WPARAM key)
{
    // Shift+Delete with nothing selected deletes backwards, as Backspace does.
    const bool backwards = key == VK_BACK || (key == VK_DELETE && Held(VK_SHIFT));
    if ((key != VK_BACK && key != VK_DELETE) || Held(VK_CONTROL))
        return false;
    DWORD start = 0;
    DWORD end = 0;
    Selection(edit, start, end);
    if (start != end)
        return false;
    const EditText text(edit);
    if (backwards && start >= 2 && text.InsidePair(start - 1))
        SendMessageW(edit, EM_SETSEL, start - 2, start);
    else if (!backwards && text.InsidePair(start + 1))
        SendMessageW(edit, EM_SETSEL, start, start + 2);
    else
        return false;
    // Backspace deletes when its character comes, and takes the selection then. Delete acts
    // on the key; with Shift and a selection it would cut, so the pair is deleted here.
    if (key == VK_BACK)
        return false;
    SendMessageW(edit, WM_CLEAR, 0, 0);
    return true;
}

void StepOutOfPair(HWND edit, bool forward, DWORD startBefore, DWORD endBefore)
{
    DWORD start = 0;
    DWORD end = 0;
    Selection(edit, start, end);
    // The end that moved is the caret's; the other is the anchor.
    const bool caretAtStart = start != startBefore || (start == end && end != endBefore);
    DWORD caret = caretAtStart ? start : end;
    const DWORD anchor = caretAtStart ? end : start;
    const EditText text(edit);
    if (!text.InsidePair(caret))
        return;
    caret = forward ? caret + 1 : caret - 1;
    SendMessageW(edit, EM_SETSEL, start == end ? caret : anchor, caret);
}
