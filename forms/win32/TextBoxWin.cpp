#include "TextBoxWin.h"

#include "Clipboard.h"
#include "MemoNative.h"
#include "ShapedRow.h"
#include "TextBoxWinAutomation.h"
#include "text/RowsSideBySide.h"

#include <algorithm>
#include <cstring>
#include <vector>
#include <vssym32.h>

namespace
{

// The window's device context with the box's font in it.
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

// All in one call: GDI sets characters side by side, without kerning, so that the extent up
// to each is the sum of the advances before it. A paste of 20,000 different ideographs is
// measured once instead of 20,000 times.
std::vector<int> Measured(HWND window, HFONT font, std::u32string_view codePoints)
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
    const FontContext context(window, font);
    GetTextExtentExPointW(context.Dc(), units.data(), static_cast<int>(units.size()), 0, nullptr,
                          extents.data(), &size);
    std::vector<int> advances(codePoints.size());
    for (std::size_t i = 0; i < codePoints.size(); ++i)
        advances[i] = extents[ends[i] - 1] - (i > 0 ? extents[ends[i - 1] - 1] : 0);
    return advances;
}

// The system's letters, as the edit control changes them.
std::u16string InCase(std::u16string_view text, LetterCase letterCase)
{
    std::u16string mapped(text);
    auto* units = reinterpret_cast<wchar_t*>(mapped.data());
    const auto length = static_cast<DWORD>(mapped.size());
    if (letterCase == LetterCase::Upper)
        CharUpperBuffW(units, length);
    else if (letterCase == LetterCase::Lower)
        CharLowerBuffW(units, length);
    return mapped;
}

} // namespace

TextBoxWin::TextBoxWin(HWND window)
    : window_(window),
      box_(
          EditControlProfile(), BlankSeparatedWords(), *this,
          [this](char32_t codePoint) {
              return Measured(window_, font_, {&codePoint, 1}).front();
          },
          [this](std::u32string_view codePoints) { return Measured(window_, font_, codePoints); }),
      theme_(OpenThemeData(window, L"Edit"))
{
    TakeStylesOfCreation();
    TakeStyles();
}

TextBoxWin::~TextBoxWin()
{
    if (theme_ != nullptr)
        CloseThemeData(theme_);
}

// As the edit control, which takes these when it is made: EM_SETREADONLY, and a memo's own
// settings, change them later.
void TextBoxWin::TakeStylesOfCreation()
{
    const auto style = static_cast<DWORD>(GetWindowLongW(window_, GWL_STYLE));
    box_.SetEditable((style & ES_READONLY) == 0);
    box_.SetHideSelection((style & ES_NOHIDESEL) == 0);
    // A box that scrolls sideways rather than wrapping breaks its rows only at line breaks.
    box_.SetWordWrap((style & ES_AUTOHSCROLL) == 0);
}

// The styles the edit control's documentation lets a program change with SetWindowLong.
void TextBoxWin::TakeStyles()
{
    const auto style = static_cast<DWORD>(GetWindowLongW(window_, GWL_STYLE));
    const LetterCase letterCase = (style & ES_UPPERCASE) != 0   ? LetterCase::Upper
                                  : (style & ES_LOWERCASE) != 0 ? LetterCase::Lower
                                                                : LetterCase::AsGiven;
    box_.SetLetterCase(letterCase, InCase);
    box_.SetDigitsOnly((style & ES_NUMBER) != 0);
}

void TextBoxWin::Notify(WORD code) const
{
    SendMessageW(GetParent(window_), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(window_), code),
                 reinterpret_cast<LPARAM>(window_));
}

// The view has moved but is not painted yet: the parent hears before the screen changes.
void TextBoxWin::NotifyIfScrolled(double viewBefore) const
{
    if (box_.View().Position() != viewBefore)
        Notify(EN_VSCROLL);
}

void TextBoxWin::FontChanged(HFONT font)
{
    font_ = font;
    TEXTMETRICW metrics{};
    GetTextMetricsW(FontContext(window_, font_).Dc(), &metrics);
    TakeEditControlsInset();
    // As the edit control, a new font takes its own margins and the default rectangle.
    margins_ = fontMargins_;
    formatting_.reset();
    box_.SetFont(std::max<int>(1, metrics.tmHeight));
    Resized();
}

// The edit control chooses its margins by rules of its own for each font (EC_USEFONTINFO), and
// they differ between versions of the system: one is asked.
namespace
{

// What an edit control answered for a font, with or without the sunken edge.
struct EditControlAnswer
{
    LOGFONTW font;
    bool edge;
    RECT room;
    DWORD margins;
};

// Both boxes ask with the same font, each time it changes: the question is put once a font.
std::vector<EditControlAnswer>& EditControlAnswers()
{
    static std::vector<EditControlAnswer> answers;
    return answers;
}

} // namespace

void TextBoxWin::TakeEditControlsInset()
{
    LOGFONTW font{};
    GetObjectW(font_, sizeof font, &font);
    const bool edge = (GetWindowLongW(window_, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) != 0;
    for (const EditControlAnswer& answer : EditControlAnswers())
        if (answer.edge == edge && std::memcmp(&answer.font, &font, sizeof font) == 0)
        {
            edge_ = answer.room;
            fontMargins_ = answer.margins;
            return;
        }
    // With the box's own edge, which moves the edit control's text in by a pixel.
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
    fontMargins_ = static_cast<DWORD>(SendMessageW(edit, EM_GETMARGINS, 0, 0));
    DestroyWindow(edit);
    edge_ = {text.left - LOWORD(fontMargins_), text.top,
             client.right - text.right - HIWORD(fontMargins_), 0};
    EditControlAnswers().push_back({font, edge, edge_, fontMargins_});
}

// Within the formatting rectangle a program set, or the client area, less the edit control's
// edge and the margins; a rectangle of the program's own ends where it says, less the edge.
void TextBoxWin::Resized()
{
    RECT client;
    GetClientRect(window_, &client);
    const RECT area = formatting_.value_or(client);
    inset_ = {area.left + edge_.left + LOWORD(margins_), area.top + edge_.top,
              client.right - area.right + edge_.right + HIWORD(margins_), 0};
    const LONG bottom = formatting_ ? area.bottom - edge_.top : client.bottom;
    box_.SetSize(std::max<int>(0, client.right - inset_.left - inset_.right),
                 std::max<int>(0, bottom - inset_.top));
}

ViewPoint TextBoxWin::PointOf(POINT client) const
{
    return {client.x - inset_.left, static_cast<double>(client.y - inset_.top)};
}

RECT TextBoxWin::Rectangle(const TextBox::Box& box) const
{
    const int top = inset_.top + static_cast<int>(box.top);
    return {inset_.left + box.x, top, inset_.left + box.x + box.width,
            top + box_.View().RowHeight()};
}

std::u16string_view TextBoxWin::RowText(std::size_t row) const
{
    const TextSpan bounds = box_.Layout().Row(row);
    return std::u16string_view(Text()).substr(bounds.start, bounds.Length());
}

int TextBoxWin::TabWidth() const
{
    return box_.Layout().AdvanceOf(U'\t');
}

// A row of characters set side by side stands where the layout put it; a row that needs
// shaping is measured shaped, as it is drawn.
int TextBoxWin::XOf(std::size_t row, TextPosition place) const
{
    const std::u16string_view text = RowText(row);
    if (!ShapedRow::Needed(text))
        return RowsSideBySide(box_.Layout()).XOf(place);
    const FontContext context(window_, font_);
    return ShapedRow(context.Dc(), text, TabWidth())
        .XOf(place.index - box_.Layout().Row(row).start);
}

TextPosition TextBoxWin::PlaceAt(std::size_t row, int x) const
{
    const std::u16string_view text = RowText(row);
    if (!ShapedRow::Needed(text))
        return RowsSideBySide(box_.Layout()).PlaceAt(row, x);
    const FontContext context(window_, font_);
    const std::size_t start = box_.Layout().Row(row).start;
    return box_.Layout().PlaceInRow(row,
                                    start + ShapedRow(context.Dc(), text, TabWidth()).IndexAt(x));
}

// The edit control finds the nearest caret place, whatever a tool asks.
std::size_t TextBoxWin::CharacterAt(std::size_t row, int x) const
{
    return PlaceAt(row, x).index;
}

RowShaping::Extent TextBoxWin::CharacterExtent(std::size_t row, std::size_t index) const
{
    const TextSpan bounds = box_.Layout().Row(row);
    const std::size_t next = std::min(box_.Layout().NextBoundary(index), bounds.end);
    const int from = XOf(row, {index, false});
    const int to = XOf(row, {next, true});
    return {std::min(from, to), std::abs(to - from)};
}

int TextBoxWin::ComposedCursorX(TextPosition caret, const Composition& composition) const
{
    const std::u16string_view composed = composition.text;
    return XOf(box_.Layout().RowOf(caret), caret) +
           RowsSideBySide(box_.Layout()).Width(composed.substr(0, composition.cursor));
}

void TextBoxWin::Redraw()
{
    InvalidateRect(window_, nullptr, TRUE);
}

// The bar counts rows; it stays in sight, disabled, while everything fits.
void TextBoxWin::ViewChanged()
{
    const ScrollBar bar = box_.View().Bar();
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
    info.nMin = 0;
    info.nMax = static_cast<int>(std::min<double>(bar.upper, INT_MAX) - 1);
    info.nPage = static_cast<UINT>(bar.page);
    info.nPos = static_cast<int>(bar.position);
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

void TextBoxWin::SelectionMoved()
{
    PlaceCaret();
}

// As the edit control tells its parent, the rows made and to be painted: first that they are
// about to be shown, then that the text changed. The form hears of the memo's change this way.
void TextBoxWin::TextChanged()
{
    Notify(EN_UPDATE);
    Notify(EN_CHANGE);
}

// The memo is asked itself, rather than told with EN_CHANGE, as its answer decides whether the
// change stays; no exception may pass through the system's code on its way back. A change that
// stays is then told to the parent as the edit control tells any, without the memo's running
// again. A box that is no memo's tells its parent as ever.
bool TextBoxWin::TextChangedWhole()
{
    TMemo* memo = MemoOf(window_);
    if (memo == nullptr)
    {
        TextChanged();
        return true;
    }
    if (!memo->ChangeWhole())
        return false;
    const TMemo::ChangeRunAlready ran(*memo);
    TextChanged();
    return true;
}

void TextBoxWin::ChangeTakenBack()
{
    if (TMemo* memo = MemoOf(window_))
        memo->ChangeTakenBack();
}

// Screen readers follow the caret as the system caret moves; a selection and a change of the
// text they are told of.
void TextBoxWin::Tell(const AccessibleNews& news)
{
    switch (news.kind)
    {
    case AccessibleNews::Kind::TextChanged:
        NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, window_, OBJID_CLIENT, CHILDID_SELF);
        return TellAutomationOfTextChange(window_);
    case AccessibleNews::Kind::SelectionChanged:
        NotifyWinEvent(EVENT_OBJECT_TEXTSELECTIONCHANGED, window_, OBJID_CLIENT, CHILDID_SELF);
        return TellAutomationOfSelectionChange(window_);
    default:
        return;
    }
}

void TextBoxWin::LimitReached()
{
    Notify(EN_MAXTEXT);
}

void TextBoxWin::PutOnClipboard(Clipboard, std::u16string_view text)
{
    SystemClipboard::Put(window_, std::u16string(text),
                         copyAwaited_ ? SystemClipboard::Copy::Now
                                      : SystemClipboard::Copy::WhenItCan);
}

void TextBoxWin::RequestClipboardText(Clipboard, PasteTarget target)
{
    box_.Paste(SystemClipboard::Text(window_), target);
}

void TextBoxWin::PlaceCaret()
{
    if (GetFocus() != window_)
        return;
    if (!box_.CaretInSight())
    {
        // Out of sight, as the edit control keeps it.
        const int away = -box_.View().RowHeight() * 4;
        SetCaretPos(away, away);
        return;
    }
    const ViewPoint caret = box_.CaretPoint();
    SetCaretPos(inset_.left + caret.x, inset_.top + static_cast<int>(caret.y));
}

// The parent chooses the colours, as it does for an edit control: asked as for a read-only
// one or an editable one.
void TextBoxWin::Paint(HDC dc, const RECT& dirty)
{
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
    const int rowHeight = box_.View().RowHeight();
    for (std::size_t row = box_.View().FirstRow(); row < box_.Layout().RowCount(); ++row)
    {
        const RowLook look = box_.Look(row);
        const int y = inset_.top + static_cast<int>(look.top);
        if (y >= dirty.bottom)
            break;
        if (y + rowHeight > dirty.top)
            PaintRow(dc, look);
    }
    SelectObject(dc, previous);
}

void TextBoxWin::PaintBorder(HDC dc)
{
    if (theme_ == nullptr || (GetWindowLongW(window_, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) == 0)
        return;
    RECT outer;
    GetWindowRect(window_, &outer);
    OffsetRect(&outer, -outer.left, -outer.top);
    RECT inner = outer;
    InflateRect(&inner, -GetSystemMetrics(SM_CXEDGE), -GetSystemMetrics(SM_CYEDGE));
    const int saved = SaveDC(dc);
    ExcludeClipRect(dc, inner.left, inner.top, inner.right, inner.bottom);
    const int state = GetFocus() == window_ ? ETS_FOCUSED : Editable() ? ETS_NORMAL : ETS_READONLY;
    if (IsThemeBackgroundPartiallyTransparent(theme_, EP_EDITTEXT, state))
        DrawThemeParentBackground(window_, dc, &outer);
    DrawThemeBackground(theme_, dc, EP_EDITTEXT, state, &outer, nullptr);
    RestoreDC(dc, saved);
}

// A row of characters set side by side stands where the layout put it: the same advances place
// the caret and answer the mouse. A row that needs shaping is drawn, hit and measured shaped.
void TextBoxWin::PaintRow(HDC dc, const RowLook& look)
{
    const std::u16string_view text = RowText(look.row);
    const int y = inset_.top + static_cast<int>(look.top);
    const int height = box_.View().RowHeight();
    RECT client;
    GetClientRect(window_, &client);
    if (!look.composing && ShapedRow::Needed(text))
    {
        const ShapedRow shaped(dc, text, TabWidth());
        shaped.Draw(inset_.left, y, look.selected.start - look.text.start,
                    look.selected.end - look.text.start);
        const RECT rest{inset_.left + shaped.Width(), y, client.right, y + height};
        if (look.lineBreakSelected)
            FillRect(dc, &rest, GetSysColorBrush(COLOR_HIGHLIGHT));
        return;
    }
    std::wstring shown(text.begin(), text.end());
    std::replace(shown.begin(), shown.end(), L'\t', L' ');
    std::vector<int> advances = box_.Layout().RowAdvances(look.row);
    if (look.composing)
        return PaintComposedRow(dc, look, std::move(shown), std::move(advances));
    const UINT length = static_cast<UINT>(shown.size());
    ExtTextOutW(dc, inset_.left, y, 0, nullptr, shown.data(), length, advances.data());
    if (look.selected.Empty() && !look.lineBreakSelected)
        return;
    const TextLayout& layout = box_.Layout();
    RECT selected{inset_.left + layout.XOf({look.selected.start, false}), y,
                  inset_.left + layout.XOf({look.selected.end, true}), y + height};
    if (look.lineBreakSelected)
        selected.right = client.right;
    FillRect(dc, &selected, GetSysColorBrush(COLOR_HIGHLIGHT));
    const COLORREF colour = SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    ExtTextOutW(dc, inset_.left, y, ETO_CLIPPED, &selected, shown.data(), length, advances.data());
    SetTextColor(dc, colour);
}
