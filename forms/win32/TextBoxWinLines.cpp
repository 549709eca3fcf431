// The edit control's questions about its lines, which screen readers and automation tools ask
// of any multi-line box: a line is a row as the box shows it, its line break left out.

#include "TextBoxWin.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <windowsx.h>

namespace
{

// The edit control's -1: the caret's line, or the selection's.
constexpr int Current = -1;

std::size_t RowOf(const TextBox& box, std::size_t index)
{
    return box.Layout().RowOf({std::min(index, box.Text().size()), false});
}

} // namespace

LRESULT TextBoxWin::OnLineIndex(UINT, WPARAM wParam, LPARAM)
{
    const auto asked = static_cast<int>(wParam);
    const std::size_t row = asked == Current ? RowOf(box_, box_.Selection().Caret().index)
                                             : static_cast<std::size_t>(asked);
    if (asked < Current || row >= box_.Layout().RowCount())
        return -1;
    return static_cast<LRESULT>(box_.Layout().Row(row).start);
}

LRESULT TextBoxWin::OnLineFromCharacter(UINT, WPARAM wParam, LPARAM)
{
    const auto asked = static_cast<int>(wParam);
    return static_cast<LRESULT>(
        RowOf(box_, asked < 0 ? box_.Selection().Start() : static_cast<std::size_t>(asked)));
}

// For a selection, what it leaves of the lines it touches.
LRESULT TextBoxWin::OnLineLength(UINT, WPARAM wParam, LPARAM)
{
    const auto asked = static_cast<int>(wParam);
    const TextLayout& layout = box_.Layout();
    if (asked >= 0)
        return static_cast<LRESULT>(
            layout.Row(RowOf(box_, static_cast<std::size_t>(asked))).Length());
    const TextSelection& selection = box_.Selection();
    const TextSpan first = layout.Row(RowOf(box_, selection.Start()));
    const TextSpan last = layout.Row(RowOf(box_, selection.End()));
    return static_cast<LRESULT>(selection.Start() - first.start +
                                (last.end - std::min(last.end, selection.End())));
}

// The buffer's first word says how many units it has room for.
LRESULT TextBoxWin::OnGetLine(UINT, WPARAM wParam, LPARAM lParam)
{
    const auto asked = static_cast<int>(wParam);
    if (asked < 0 || static_cast<std::size_t>(asked) >= box_.Layout().RowCount() || lParam == 0)
        return 0;
    auto* buffer = reinterpret_cast<wchar_t*>(lParam);
    WORD room = 0;
    std::memcpy(&room, buffer, sizeof room);
    const std::u16string_view line = RowText(static_cast<std::size_t>(asked));
    const std::size_t copied = std::min<std::size_t>(line.size(), room);
    std::memcpy(buffer, line.data(), copied * sizeof(wchar_t));
    return static_cast<LRESULT>(copied);
}

LRESULT TextBoxWin::OnGetLineCount(UINT, WPARAM, LPARAM)
{
    return static_cast<LRESULT>(box_.Layout().RowCount());
}

LRESULT TextBoxWin::OnGetFirstVisibleLine(UINT, WPARAM, LPARAM)
{
    return static_cast<LRESULT>(box_.View().FirstRow());
}

LRESULT TextBoxWin::OnGetModify(UINT, WPARAM, LPARAM)
{
    return box_.Modified() ? TRUE : FALSE;
}

LRESULT TextBoxWin::OnSetModify(UINT, WPARAM wParam, LPARAM)
{
    box_.SetModified(wParam != 0);
    return 0;
}

// As the edit control's: as many whole lines as fit, within the client area.
LRESULT TextBoxWin::OnGetRectangle(UINT, WPARAM, LPARAM lParam)
{
    RECT client;
    GetClientRect(window_, &client);
    const auto rows = static_cast<LONG>(box_.View().RowsInSight());
    *reinterpret_cast<RECT*>(lParam) = {
        inset_.left, inset_.top, client.right - inset_.right,
        std::min(client.bottom, inset_.top + rows * box_.View().RowHeight())};
    return 0;
}

LRESULT TextBoxWin::OnGetMargins(UINT, WPARAM, LPARAM)
{
    return static_cast<LRESULT>(margins_);
}

LRESULT TextBoxWin::OnCharacterFromPosition(UINT, WPARAM, LPARAM lParam)
{
    const TextPosition position =
        box_.PlaceAt(PointOf({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}));
    return MAKELRESULT(std::min<std::size_t>(position.index, 0xFFFF),
                       std::min<std::size_t>(box_.Layout().RowOf(position), 0xFFFF));
}

// A program's scroll is told as the bar's is.
LRESULT TextBoxWin::OnLineScroll(UINT, WPARAM, LPARAM lParam)
{
    const double view = box_.View().Position();
    box_.ScrollRows(static_cast<int>(lParam));
    NotifyIfScrolled(view);
    return TRUE;
}

LRESULT TextBoxWin::OnScroll(UINT, WPARAM wParam, LPARAM)
{
    if (wParam != SB_LINEUP && wParam != SB_LINEDOWN && wParam != SB_PAGEUP &&
        wParam != SB_PAGEDOWN)
        return FALSE;
    const auto before = static_cast<long long>(box_.View().FirstRow());
    const double view = box_.View().Position();
    Scrolled(static_cast<WORD>(wParam));
    NotifyIfScrolled(view);
    const long long moved = static_cast<long long>(box_.View().FirstRow()) - before;
    return MAKELRESULT(static_cast<short>(std::clamp<long long>(moved, SHRT_MIN, SHRT_MAX)), TRUE);
}

LRESULT TextBoxWin::OnGetThumb(UINT, WPARAM, LPARAM)
{
    return GetScrollPos(window_, SB_VERT);
}

int TextBoxWin::ThumbPosition(WORD thumb) const
{
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_TRACKPOS;
    GetScrollInfo(window_, SB_VERT, &info);
    return LOWORD(info.nTrackPos) == thumb ? std::max(0, info.nTrackPos) : thumb;
}

// A page is as many rows as are in sight, as the edit control scrolls. While the thumb is
// dragged the bar stands where the pointer put it, not where the view went.
void TextBoxWin::Scrolled(WORD request, WORD thumb)
{
    switch (request)
    {
    case SB_LINEUP:
        return box_.ScrollRows(-1);
    case SB_LINEDOWN:
        return box_.ScrollRows(1);
    case SB_PAGEUP:
        return box_.ScrollPage(false);
    case SB_PAGEDOWN:
        return box_.ScrollPage(true);
    case SB_TOP:
        return box_.ScrollToEnd(false);
    case SB_BOTTOM:
        return box_.ScrollToEnd(true);
    case SB_THUMBTRACK:
    {
        const int bar = GetScrollPos(window_, SB_VERT);
        box_.ScrollToBarPosition(ThumbPosition(thumb));
        SetScrollPos(window_, SB_VERT, bar, TRUE);
        shownScrollBar_.nPos = bar;
        return;
    }
    // Let go, the bar stands where the view went, though the drag has taken the view there.
    case SB_THUMBPOSITION:
        box_.ScrollToBarPosition(ThumbPosition(thumb));
        return ViewChanged();
    default:
        return;
    }
}
