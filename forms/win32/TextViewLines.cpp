// The edit control's questions about its lines, which screen readers and automation tools ask
// of any multi-line box: a line is a row as the box shows it, its line break left out.

#include "TextView.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace
{

// The edit control's -1: the caret's line, or the selection's.
constexpr int Current = -1;

} // namespace

// Handle asks here before its own switch, for every message. An answer of 0 or FALSE still ends
// the message there, and only an empty optional lets it go on.
std::optional<LRESULT> TextView::AnswerAboutLines(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Cut to 32 bits with its sign, so that -1 reads as -1 however wide the caller made it.
    const auto asked = static_cast<int>(wParam);
    // An index past the text counts as its end, so it lands on a row that exists.
    const auto rowOf = [this](std::size_t index) {
        return layout_.RowOf({std::min(index, Text().size()), false});
    };
    switch (message)
    {
    case EM_LINEINDEX:
    {
        const std::size_t row =
            asked == Current ? rowOf(selection_.Caret().index) : static_cast<std::size_t>(asked);
        // An asked below -1 became a huge row in the cast above, and is refused here along with
        // rows past the last.
        if (asked < Current || row >= layout_.RowCount())
            return -1;
        return static_cast<LRESULT>(layout_.Row(row).start);
    }
    case EM_LINEFROMCHAR:
        return static_cast<LRESULT>(
            rowOf(asked < 0 ? selection_.Start() : static_cast<std::size_t>(asked)));
    case EM_LINELENGTH:
    {
        if (asked >= 0)
        {
            const TextSpan& row = layout_.Row(rowOf(static_cast<std::size_t>(asked)));
            return static_cast<LRESULT>(row.end - row.start);
        }
        // What the selection leaves of the lines it touches.
        const TextSpan& first = layout_.Row(rowOf(selection_.Start()));
        const TextSpan& last = layout_.Row(rowOf(selection_.End()));
        // With a row of 0 to 10 and 3 to 7 selected, this gives 3 + 3 = 6. The min keeps the
        // unsigned difference from wrapping when the selection ends in the line break, beyond the
        // row's end.
        return static_cast<LRESULT>(selection_.Start() - first.start +
                                    (last.end - std::min(last.end, selection_.End())));
    }
    case EM_GETLINE:
    {
        if (asked < 0 || static_cast<std::size_t>(asked) >= layout_.RowCount() || lParam == 0)
            return 0;
        auto* buffer = reinterpret_cast<wchar_t*>(lParam);
        // The caller puts the buffer's size in characters in its first WORD, which must be read
        // before the line is copied over it. No terminating null is written: the count returned is
        // all that marks the end.
        WORD room = 0;
        std::memcpy(&room, buffer, sizeof room);
        const std::u16string_view line = RowText(static_cast<std::size_t>(asked));
        const std::size_t copied = std::min<std::size_t>(line.size(), room);
        std::memcpy(buffer, line.data(), copied * sizeof(wchar_t));
        return static_cast<LRESULT>(copied);
    }
    case EM_GETFIRSTVISIBLELINE:
        return static_cast<LRESULT>(topRow_);
    case EM_GETMODIFY:
        return modified_ ? TRUE : FALSE;
    case EM_SETMODIFY:
        modified_ = wParam != 0;
        return 0;
    case EM_GETRECT:
    {
        RECT client;
        GetClientRect(window_, &client);
        // As the edit control's: as many whole lines as fit.
        *reinterpret_cast<RECT*>(lParam) = {inset_.left, inset_.top, client.right - inset_.right,
                                            inset_.top +
                                                static_cast<LONG>(VisibleRows()) * rowHeight_};
        return 0;
    }
    case EM_GETMARGINS:
        return static_cast<LRESULT>(margins_);
    case EM_CHARFROMPOS:
    {
        // The casts to short keep the sign of points left of or above the client area.
        const TextPosition position =
            PositionAt(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
        // Each half holds 16 bits, so an index of 70000 is given as 65535 rather than wrapped to
        // 4464.
        return MAKELRESULT(std::min<std::size_t>(position.index, 0xFFFF),
                           std::min<std::size_t>(layout_.RowOf(position), 0xFFFF));
    }
    case EM_LINESCROLL:
    {
        // Signed arithmetic lets a move above the top stop at row 0: from row 2, -5 gives -3, then
        // 0.
        const auto lines = static_cast<long long>(static_cast<int>(lParam));
        ScrollTo(static_cast<std::size_t>(
            std::max<long long>(0, static_cast<long long>(topRow_) + lines)));
        return TRUE;
    }
    case EM_SCROLL:
    {
        if (wParam != SB_LINEUP && wParam != SB_LINEDOWN && wParam != SB_PAGEUP &&
            wParam != SB_PAGEDOWN)
            return FALSE;
        // Telling the move by topRow_ before and after gives the rows really scrolled: from 10 to
        // 7 is -3.
        const std::size_t before = topRow_;
        Scrolled(static_cast<WORD>(wParam));
        const long long moved = static_cast<long long>(topRow_) - static_cast<long long>(before);
        return MAKELRESULT(static_cast<short>(std::clamp<long long>(moved, SHRT_MIN, SHRT_MAX)),
                           TRUE);
    }
    default:
        return std::nullopt;
    }
}
