#include "TextView.h"

#include "ShapedRow.h"
#include "TextViewAutomation.h"
#include "text/Scrolling.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vssym32.h>

TextView::TextView(HWND window)
    : window_(window),
      box_(
          EditControlProfile(), BlankSeparatedWords(), *this,
          [this](char32_t codePoint) {
              return MeasureMany({&codePoint, 1}).front();
          },
          [this](std::u32string_view codePoints) { return MeasureMany(codePoints); }),
      theme_(OpenThemeData(window, L"Edit"))
{
    // The edit control's limit until a program sets one, as Wine's answers it (Windows
    // documents 32,767).
    box_.SetLimit(30'000);
}

TextView::~TextView()
{
    if (theme_ != nullptr)
        CloseThemeData(theme_);
}

namespace
{

// The window's device context with the view's font in it.
class FontContext
{
public:
    FontContext(HWND window, HFONT font)
        : window_(window), dc_(GetDC(window)),
          previous_(SelectObject(dc_, font != nullptr ? font : GetStockObject(SYSTEM_FONT)))
    {
    }
    ~FontContext()
    {
        SelectObject(dc_, previous_);
        ReleaseDC(window_, dc_);
    }
    FontContext(const FontContext&) = delete;
    FontContext& operator=(const FontContext&) = delete;

    HDC Dc() const { return dc_; }

private:
    HWND window_;
    HDC dc_;
    HGDIOBJ previous_;
};

} // namespace

// All in one call: GDI sets characters side by side, without kerning, so that the extent up
// to each is the sum of the advances before it. A paste of 20,000 different ideographs is
// measured once instead of 20,000 times.
std::vector<int> TextView::MeasureMany(std::u32string_view codePoints) const
{
    std::wstring units;
    units.reserve(codePoints.size() + 1);
    std::vector<std::size_t> ends;
    ends.reserve(codePoints.size());
    for (const char32_t codePoint : codePoints)
    {
        if (codePoint >= 0x10000)
        {
            units += static_cast<wchar_t>(0xD800 + ((codePoint - 0x10000) >> 10));
            units += static_cast<wchar_t>(0xDC00 + ((codePoint - 0x10000) & 0x3FF));
        }
        else
            units += static_cast<wchar_t>(codePoint);
        ends.push_back(units.size());
    }
    std::vector<int> extents(units.size());
    SIZE size{};
    const FontContext context(window_, font_);
    GetTextExtentExPointW(context.Dc(), units.data(), static_cast<int>(units.size()), 0, nullptr,
                          extents.data(), &size);
    std::vector<int> advances(codePoints.size());
    for (std::size_t i = 0; i < codePoints.size(); ++i)
        advances[i] = extents[ends[i] - 1] - (i > 0 ? extents[ends[i - 1] - 1] : 0);
    return advances;
}

void TextView::FontChanged(HFONT font)
{
    font_ = font;
    TEXTMETRICW metrics{};
    GetTextMetricsW(FontContext(window_, font_).Dc(), &metrics);
    rowHeight_ = std::max<int>(1, metrics.tmHeight);
    TakeEditControlsInset();
    layout_.ClearAdvances();
    Resized();
}

namespace
{

// What an edit control answered for a font, with or without the sunken edge.
struct EditControlInset
{
    LOGFONTW font;
    bool edge;
    RECT inset;
    DWORD margins;
};

// Both boxes ask with the same font, each time it changes: the question is put once a font.
std::vector<EditControlInset>& EditControlAnswers()
{
    static std::vector<EditControlInset> answers;
    return answers;
}

} // namespace

// The edit control chooses its margins by rules of its own for each font (EC_USEFONTINFO), and
// they differ between versions of the system: one is asked.
void TextView::TakeEditControlsInset()
{
    LOGFONTW font{};
    GetObjectW(font_, sizeof font, &font);
    const bool edge = (GetWindowLongW(window_, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) != 0;
    for (const EditControlInset& answer : EditControlAnswers())
        if (answer.edge == edge && std::memcmp(&answer.font, &font, sizeof font) == 0)
        {
            inset_ = answer.inset;
            margins_ = answer.margins;
            return;
        }
    // With the view's own edge, which moves the edit control's text in by a pixel.
    const HWND edit =
        CreateWindowExW(edge ? WS_EX_CLIENTEDGE : 0, L"EDIT", L"", WS_POPUP | ES_MULTILINE, 0, 0,
                        400, 200, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (edit == nullptr)
        return;
    SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    RECT text{};
    RECT client{};
    SendMessageW(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&text));
    GetClientRect(edit, &client);
    margins_ = static_cast<DWORD>(SendMessageW(edit, EM_GETMARGINS, 0, 0));
    DestroyWindow(edit);
    inset_ = {text.left, text.top, client.right - text.right, 0};
    EditControlAnswers().push_back({font, edge, inset_, margins_});
}

void TextView::Resized()
{
    RECT client;
    GetClientRect(window_, &client);
    // A box that scrolls sideways rather than wrapping breaks its rows only at line breaks.
    const bool wraps = (GetWindowLongW(window_, GWL_STYLE) & ES_AUTOHSCROLL) == 0;
    layout_.SetWidth(wraps ? std::max<int>(0, client.right - inset_.left - inset_.right)
                           : std::numeric_limits<int>::max() / 2);
    ScrollTo(topRow_);
    InvalidateRect(window_, nullptr, TRUE);
}

void TextView::SetText(std::u16string text)
{
    SetTextWith([&] { return layout_.SetText(std::move(text)).has_value(); });
}

void TextView::SetText(const TextSource& text)
{
    SetTextWith([&] { return layout_.SetText(text).has_value(); });
}

void TextView::SetTextWith(const std::function<bool()>& set)
{
    const std::size_t lastBefore = LastTopRow();
    // The program's text ends the undo history, as in the edit control, equal or not.
    if (!set())
        return box_.History().Clear();
    box_.Reset();
    modified_ = false;
    ScrollTo(KeptScrollPosition(topRow_, lastBefore, LastTopRow()));
    InvalidateRect(window_, nullptr, TRUE);
    TellOfChange();
}

void TextView::Select(std::size_t anchor, std::size_t caret)
{
    selection_.SelectWithin(layout_, anchor, caret);
    PlaceCaret();
    InvalidateRect(window_, nullptr, TRUE);
    NotifyWinEvent(EVENT_OBJECT_TEXTSELECTIONCHANGED, window_, OBJID_CLIENT, CHILDID_SELF);
    TellAutomationOfSelectionChange(window_);
}

std::size_t TextView::VisibleRows() const
{
    RECT client;
    GetClientRect(window_, &client);
    return static_cast<std::size_t>(std::max<LONG>(1, (client.bottom - inset_.top) / rowHeight_));
}

std::size_t TextView::LastTopRow() const
{
    const std::size_t rows = layout_.RowCount();
    const std::size_t visible = VisibleRows();
    return rows > visible ? rows - visible : 0;
}

// The bar counts rows; it stays in sight, disabled, while everything fits.
void TextView::ScrollTo(std::size_t topRow)
{
    const std::size_t rows = layout_.RowCount();
    const std::size_t visible = VisibleRows();
    const std::size_t top = std::min(topRow, LastTopRow());
    if (top != topRow_)
    {
        topRow_ = top;
        InvalidateRect(window_, nullptr, TRUE);
    }
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
    info.nMin = 0;
    info.nMax = static_cast<int>(std::min<std::size_t>(rows, INT_MAX) - 1);
    info.nPage = static_cast<UINT>(visible);
    info.nPos = static_cast<int>(topRow_);
    // Drawn with the next paint, and only when it changed: drawing the themed bar at once takes
    // Wine milliseconds, and an edit calls for it several times.
    if (info.nMax != shownScrollBar_.nMax || info.nPage != shownScrollBar_.nPage ||
        info.nPos != shownScrollBar_.nPos)
    {
        SetScrollInfo(window_, SB_VERT, &info, FALSE);
        RedrawWindow(window_, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
        shownScrollBar_ = info;
    }
    PlaceCaret();
}

void TextView::Scrolled(WORD request)
{
    // A page is as many rows as are in sight, as the edit control scrolls.
    const std::size_t page = VisibleRows();
    switch (request)
    {
    case SB_LINEUP:
        return ScrollTo(topRow_ > 0 ? topRow_ - 1 : 0);
    case SB_LINEDOWN:
        return ScrollTo(topRow_ + 1);
    case SB_PAGEUP:
        return ScrollTo(topRow_ > page ? topRow_ - page : 0);
    case SB_PAGEDOWN:
        return ScrollTo(topRow_ + page);
    case SB_TOP:
        return ScrollTo(0);
    case SB_BOTTOM:
        return ScrollTo(layout_.RowCount());
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
    {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_TRACKPOS;
        GetScrollInfo(window_, SB_VERT, &info);
        return ScrollTo(static_cast<std::size_t>(std::max(0, info.nTrackPos)));
    }
    default:
        break;
    }
}

void TextView::ScrollToCaret()
{
    const std::size_t row = layout_.RowOf(selection_.Caret());
    const std::size_t visible = VisibleRows();
    if (row < topRow_)
        ScrollTo(row);
    else if (row >= topRow_ + visible)
        ScrollTo(row - visible + 1);
}

std::u16string_view TextView::RowText(std::size_t row) const
{
    const TextRow& bounds = layout_.Row(row);
    return std::u16string_view(Text()).substr(bounds.start, bounds.end - bounds.start);
}

int TextView::TabWidth() const
{
    return layout_.AdvanceOf(U'\t');
}

TextPosition TextView::PositionAt(int x, int y) const
{
    y -= inset_.top;
    const long row = static_cast<long>(topRow_) + (y < 0 ? -1 - (-y / rowHeight_) : y / rowHeight_);
    const long last = static_cast<long>(layout_.RowCount()) - 1;
    const auto at = static_cast<std::size_t>(std::clamp(row, 0L, last));
    const std::u16string_view text = RowText(at);
    if (!ShapedRow::Needed(text))
        return layout_.PositionAt(at, x - inset_.left);
    const FontContext context(window_, font_);
    const ShapedRow shaped(context.Dc(), text, TabWidth());
    const std::size_t index = layout_.Row(at).start + shaped.IndexAt(x - inset_.left);
    return {index, index == layout_.Row(at).end && layout_.IsWrapped(at)};
}

int TextView::XOf(TextPosition position) const
{
    const std::size_t row = layout_.RowOf(position);
    const std::u16string_view text = RowText(row);
    if (!ShapedRow::Needed(text))
        return layout_.XOf(position);
    const FontContext context(window_, font_);
    return ShapedRow(context.Dc(), text, TabWidth()).XOf(position.index - layout_.Row(row).start);
}

void TextView::SelectionMoved(View)
{
    SelectionChanged();
}

void TextView::SelectionChanged()
{
    ScrollToCaret();
    PlaceCaret();
    InvalidateRect(window_, nullptr, TRUE);
    // Screen readers follow the caret as the system caret moves; a selection they are told of.
    NotifyWinEvent(EVENT_OBJECT_TEXTSELECTIONCHANGED, window_, OBJID_CLIENT, CHILDID_SELF);
    TellAutomationOfSelectionChange(window_);
}

void TextView::PlaceCaret()
{
    if (GetFocus() != window_)
        return;
    const TextPosition caret = selection_.Caret();
    const std::size_t row = layout_.RowOf(caret);
    if (row < topRow_ || row >= topRow_ + VisibleRows())
    {
        // Out of sight, as the edit control keeps it.
        SetCaretPos(-rowHeight_ * 4, -rowHeight_ * 4);
        return;
    }
    SetCaretPos(inset_.left + XOf(caret) + CompositionWidth(compositionCaret_), RowY(row));
}

namespace
{

// BeginPaint hides the caret and EndPaint shows it again, and with it the blink that wakes
// the thread: a paint that fails half-way must still end.
class PaintScope
{
public:
    explicit PaintScope(HWND window) : window_(window), dc_(BeginPaint(window, &paint_)) {}
    ~PaintScope() { EndPaint(window_, &paint_); }
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;

    HDC Dc() const { return dc_; }
    const RECT& Dirty() const { return paint_.rcPaint; }

private:
    HWND window_;
    PAINTSTRUCT paint_{};
    HDC dc_;
};

} // namespace

void TextView::Paint()
{
    const PaintScope scope(window_);
    const HDC dc = scope.Dc();
    const RECT& dirty = scope.Dirty();
    RECT client;
    GetClientRect(window_, &client);
    // The parent chooses the colours, as it does for an edit control: asked as for a read-only
    // one or an editable one.
    HBRUSH background = reinterpret_cast<HBRUSH>(
        SendMessageW(GetParent(window_), Editable() ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC,
                     reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(window_)));
    if (background == nullptr)
    {
        background = GetSysColorBrush(COLOR_WINDOW);
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    }
    FillRect(dc, &dirty, background);
    const HGDIOBJ previous =
        SelectObject(dc, font_ != nullptr ? font_ : GetStockObject(SYSTEM_FONT));
    SetBkMode(dc, TRANSPARENT);
    const bool focused = GetFocus() == window_;
    for (std::size_t row = topRow_; row < layout_.RowCount(); ++row)
    {
        const int y = RowY(row);
        if (y >= dirty.bottom)
            break;
        if (y + rowHeight_ > dirty.top)
            PaintRow(dc, row, y, focused);
    }
    SelectObject(dc, previous);
}

void TextView::PaintBorder()
{
    if (theme_ == nullptr || (GetWindowLongW(window_, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) == 0)
        return;
    RECT outer;
    GetWindowRect(window_, &outer);
    OffsetRect(&outer, -outer.left, -outer.top);
    RECT inner = outer;
    InflateRect(&inner, -GetSystemMetrics(SM_CXEDGE), -GetSystemMetrics(SM_CYEDGE));
    HDC dc = GetWindowDC(window_);
    ExcludeClipRect(dc, inner.left, inner.top, inner.right, inner.bottom);
    const int state = GetFocus() == window_ ? ETS_FOCUSED : Editable() ? ETS_NORMAL : ETS_READONLY;
    if (IsThemeBackgroundPartiallyTransparent(theme_, EP_EDITTEXT, state))
        DrawThemeParentBackground(window_, dc, &outer);
    DrawThemeBackground(theme_, dc, EP_EDITTEXT, state, &outer, nullptr);
    ReleaseDC(window_, dc);
}

// A row of characters set side by side stands where the layout put it: the same advances place
// the caret and answer the mouse. A row that needs shaping is drawn, hit and measured shaped.
void TextView::PaintRow(HDC dc, std::size_t row, int y, bool focused)
{
    const TextRow& bounds = layout_.Row(row);
    const std::u16string_view text = RowText(row);
    const bool composing = !composition_.empty() && row == layout_.RowOf(selection_.Caret());
    const bool hideSelection = (GetWindowLongW(window_, GWL_STYLE) & ES_NOHIDESEL) == 0;
    const bool showSelection = !selection_.Empty() && (focused || !hideSelection) && !composing;
    const std::size_t start = std::max(selection_.Start(), bounds.start);
    const std::size_t end = std::min(selection_.End(), bounds.end);
    // The line break after the row, selected, shows as the rest of the row highlighted where
    // the platform's box shows it so.
    const bool breakSelected = showSelection && box_.Profile().selectedLineBreakFillsRow &&
                               selection_.End() > bounds.end && selection_.Start() <= bounds.end &&
                               !layout_.IsWrapped(row) && row + 1 < layout_.RowCount();
    RECT client;
    GetClientRect(window_, &client);
    if (!composing && ShapedRow::Needed(text))
    {
        const ShapedRow shaped(dc, text, TabWidth());
        shaped.Draw(inset_.left, y, showSelection && start < end ? start - bounds.start : 0,
                    showSelection && start < end ? end - bounds.start : 0);
        const RECT rest{inset_.left + shaped.Width(), y, client.right, y + rowHeight_};
        if (breakSelected)
            FillRect(dc, &rest, GetSysColorBrush(COLOR_HIGHLIGHT));
        return;
    }
    std::wstring shown(text.begin(), text.end());
    std::replace(shown.begin(), shown.end(), L'\t', L' ');
    std::vector<int> advances = layout_.RowAdvances(row);
    if (composing)
        return PaintComposedRow(dc, row, y, std::move(shown), std::move(advances));
    const UINT length = static_cast<UINT>(shown.size());
    ExtTextOutW(dc, inset_.left, y, 0, nullptr, shown.data(), length, advances.data());

    if (!showSelection || (start >= end && !breakSelected))
        return;
    RECT selected{inset_.left + layout_.XOf({start, false}), y,
                  inset_.left + layout_.XOf({end, true}), y + rowHeight_};
    if (breakSelected)
        selected.right = client.right;
    FillRect(dc, &selected, GetSysColorBrush(COLOR_HIGHLIGHT));
    const COLORREF colour = SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    ExtTextOutW(dc, inset_.left, y, ETO_CLIPPED, &selected, shown.data(), length, advances.data());
    SetTextColor(dc, colour);
}
