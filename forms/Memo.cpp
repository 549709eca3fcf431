/*
 * Carries a memo's text, selection and settings between the program and its text box. Text and
 * selection are read from and written to the box, with no copy kept here, while a setting is
 * stored in its field before Apply puts it into effect. News of changes comes in through Change,
 * or through ChangeWhole and then, on failure, ChangeTakenBack.
 */
#include "EscapesSource.h"
#include "Forms.h"
#include "StdCtrls.h"

#include <utility>

void TStrings::Add(std::u16string_view line)
{
    const std::u16string& text = memo_.Text();
    std::u16string added;
    // Adding "c" to "ab" gives "ab", CR LF, "c", CR LF; an empty text or one that ends in a break
    // gets none in front.
    if (!text.empty() && text.back() != u'\n' && text.back() != u'\r')
        added = u"\r\n";
    added += line;
    added += u"\r\n";
    memo_.Append(added);
}

void TMemo::Change()
{
    if (OnChange && !changeRun_)
        Application->Dispatch(OnChange, this);
}

bool TMemo::ChangeWhole()
{
    if (!OnChange)
        return true;
    // The exception is kept, not reported yet, because the change must be taken back first.
    failedChange_ = Application->Attempt(OnChange, this);
    return failedChange_ == nullptr;
}

void TMemo::ChangeTakenBack()
{
    // Emptied before the report, so that one failure is not reported twice.
    const std::exception_ptr failure = std::exchange(failedChange_, nullptr);
    if (failure)
        Application->Dispatch([&](TObject*) { std::rethrow_exception(failure); }, this);
}

const std::u16string& TMemo::Text() const
{
    return Box().Text();
}

void TMemo::SetText(std::u16string text)
{
    Box().SetText(std::move(text));
}

void TMemo::SetText(const HexEscapes& escapes)
{
    Box().SetText(EscapesSource(escapes));
}

void TMemo::Append(std::u16string_view text)
{
    TextBox& box = Box();
    // An empty selection at the end makes the replacement a pure insertion.
    box.Select(box.Text().size(), box.Text().size());
    box.ReplaceSelection(text, false);
}

int TMemo::SelStart() const
{
    return static_cast<int>(Box().Selection().Start());
}

int TMemo::SelLength() const
{
    const TextSelection& selection = Box().Selection();
    return static_cast<int>(selection.End() - selection.Start());
}

void TMemo::SetSelection(int start, int length)
{
    // The box takes an end, not a length: start 3 and length 4 select 3 to 7.
    Box().Select(static_cast<std::size_t>(start), static_cast<std::size_t>(start + length));
}

void TMemo::SetReadOnly(bool readOnly)
{
    readOnly_ = readOnly;
    Apply();
}

void TMemo::SetScrollBars(TScrollStyle scrollBars)
{
    scrollBars_ = scrollBars;
    Apply();
}

void TMemo::SetWordWrap(bool wordWrap)
{
    wordWrap_ = wordWrap;
    Apply();
}

void TMemo::SetWantReturns(bool wantReturns)
{
    wantReturns_ = wantReturns;
    Apply();
}

void TMemo::SetWantTabs(bool wantTabs)
{
    wantTabs_ = wantTabs;
    Apply();
}

void TMemo::SetHideSelection(bool hideSelection)
{
    hideSelection_ = hideSelection;
    Apply();
}

void TMemo::SetTabStop(bool tabStop)
{
    tabStop_ = tabStop;
    Apply();
}

void TMemo::SetColor(TColor color)
{
    color_ = color;
    Apply();
}

void TMemo::SetBorderStyle(TBorderStyle borderStyle)
{
    borderStyle_ = borderStyle;
    Apply();
}
