// The edit control's formatting messages: its margins, its formatting rectangle, its tab
// stops, a program's word-break function and soft line breaks.

#include "TextBoxWin.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace
{

// The words a program's word-break function finds, asked as the edit control asks it: a word
// begins where WB_LEFT says, Ctrl+Right goes where WB_RIGHT says from the character after the
// caret, and a double click takes from one to the other. Screen readers still read by blanks.
class ProgramsWords final : public WordRule
{
public:
    explicit ProgramsWords(EDITWORDBREAKPROCW procedure) : procedure_(procedure) {}

    std::size_t PreviousStop(std::u16string_view text, std::size_t index) const override
    {
        return Ask(text, index, WB_LEFT);
    }
    std::size_t NextStop(std::u16string_view text, std::size_t index) const override
    {
        return index < text.size() ? Ask(text, index + 1, WB_RIGHT) : text.size();
    }
    TextSpan WordAt(std::u16string_view text, std::size_t index) const override
    {
        const std::size_t start = Ask(text, index, WB_LEFT);
        const std::size_t end = Ask(text, index, WB_RIGHT);
        return {std::min(start, end), std::max(start, end)};
    }
    std::optional<std::size_t> BoundaryBefore(std::u16string_view text, std::size_t index,
                                              TextBoundary boundary, bool strictly) const override
    {
        return BlankSeparatedWords().BoundaryBefore(text, index, boundary, strictly);
    }
    std::optional<std::size_t> BoundaryAfter(std::u16string_view text, std::size_t index,
                                             TextBoundary boundary, bool strictly) const override
    {
        return BlankSeparatedWords().BoundaryAfter(text, index, boundary, strictly);
    }

private:
    // The box's text ends with a null, as the function may expect.
    std::size_t Ask(std::u16string_view text, std::size_t index, int code) const
    {
        auto* units = const_cast<wchar_t*>(reinterpret_cast<const wchar_t*>(text.data()));
        const int answer = procedure_(units, static_cast<int>(std::min(index, text.size())),
                                      static_cast<int>(text.size()), code);
        return std::min<std::size_t>(static_cast<std::size_t>(std::max(0, answer)), text.size());
    }

    EDITWORDBREAKPROCW procedure_;
};

// A margin asked for, or the font's.
WORD Margin(WORD asked, WORD font)
{
    return asked == EC_USEFONTINFO ? font : asked;
}

} // namespace

LRESULT TextBoxWin::OnSetMargins(UINT, WPARAM wParam, LPARAM lParam)
{
    WORD left = LOWORD(margins_);
    WORD right = HIWORD(margins_);
    if ((wParam & EC_LEFTMARGIN) != 0)
        left = Margin(LOWORD(lParam), LOWORD(fontMargins_));
    if ((wParam & EC_RIGHTMARGIN) != 0)
        right = Margin(HIWORD(lParam), HIWORD(fontMargins_));
    margins_ = MAKELONG(left, right);
    Resized();
    return 0;
}

// As documented, no rectangle brings back the default one, and the rectangle stays whatever
// the window's size; only a new font takes it away.
LRESULT TextBoxWin::OnSetRectangle(UINT, WPARAM, LPARAM lParam)
{
    if (lParam != 0)
        formatting_ = *reinterpret_cast<const RECT*>(lParam);
    else
        formatting_.reset();
    Resized();
    return 0;
}

// In dialog units, as an array of unsigned integers.
LRESULT TextBoxWin::OnSetTabStops(UINT, WPARAM wParam, LPARAM lParam)
{
    std::vector<int> stops;
    if (lParam != 0)
    {
        const auto* asked = reinterpret_cast<const UINT*>(lParam);
        stops.assign(asked, asked + wParam);
    }
    box_.SetTabStops(std::move(stops));
    return TRUE;
}

// The box asks the new rule before the old one goes. Documented to answer nothing; the edit
// control answers TRUE.
LRESULT TextBoxWin::OnSetWordBreakProcedure(UINT, WPARAM, LPARAM lParam)
{
    wordBreakProcedure_ = reinterpret_cast<EDITWORDBREAKPROCW>(lParam);
    std::unique_ptr<WordRule> words;
    if (wordBreakProcedure_ != nullptr)
        words = std::make_unique<ProgramsWords>(wordBreakProcedure_);
    box_.SetWordRule(words.get());
    programsWords_ = std::move(words);
    return TRUE;
}

LRESULT TextBoxWin::OnGetWordBreakProcedure(UINT, WPARAM, LPARAM)
{
    return reinterpret_cast<LRESULT>(wordBreakProcedure_);
}

LRESULT TextBoxWin::OnFormatLines(UINT, WPARAM wParam, LPARAM)
{
    softLineBreaks_ = wParam != 0;
    return static_cast<LRESULT>(wParam);
}
