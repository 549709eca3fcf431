// Composition through the input method manager, drawn in place: the composed text stands at
// the caret, underlined, while the user composes, the candidate window opens below it, and
// the text itself changes once, when the input method commits.

#include "TextView.h"
#include "text/Surrogates.h"

#include <imm.h>
#include <numeric>

namespace
{

// Borrows the window's input context for one scope and gives it back to the same window. Copying
// is deleted because two copies would release one context twice. Get() may be null, so callers
// test it before they use the context.
class InputContext
{
public:
    explicit InputContext(HWND window) : window_(window), context_(ImmGetContext(window)) {}
    ~InputContext()
    {
        if (context_ != nullptr)
            ImmReleaseContext(window_, context_);
    }
    InputContext(const InputContext&) = delete;
    InputContext& operator=(const InputContext&) = delete;

    HIMC Get() const { return context_; }

    // Asks twice: once without a buffer for the size, then for the text itself. The size is in
    // bytes, so 6 bytes make three units. Zero means no text and a negative number an error, and
    // both give an empty string.
    std::u16string String(DWORD part) const
    {
        const LONG bytes = ImmGetCompositionStringW(context_, part, nullptr, 0);
        if (bytes <= 0)
            return {};
        std::u16string text(static_cast<std::size_t>(bytes) / sizeof(char16_t), u'\0');
        ImmGetCompositionStringW(context_, part, text.data(), static_cast<DWORD>(bytes));
        return text;
    }

private:
    HWND window_;
    HIMC context_;
};

} // namespace

LRESULT TextView::InputMethodMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_IME_SETCONTEXT:
        // The input method's own window shows only its candidates.
        return DefWindowProcW(window_, message, wParam, lParam & ~ISC_SHOWUICOMPOSITIONWINDOW);
    case WM_IME_STARTCOMPOSITION:
        composition_.clear();
        PlaceInputMethod();
        return 0;
    case WM_IME_COMPOSITION:
        CompositionChanged(lParam);
        // Answered here and not passed on: the default would send the committed text again as
        // characters, and it would go in twice.
        return 0;
    case WM_IME_REQUEST:
        if (wParam == IMR_QUERYCHARPOSITION)
            return CharacterPositionAsked(*reinterpret_cast<IMECHARPOSITION*>(lParam));
        return DefWindowProcW(window_, message, wParam, lParam);
    // Whatever other message is handed here drops the composed text and repaints without it.
    default:
        composition_.clear();
        PlaceCaret();
        InvalidateRect(window_, nullptr, TRUE);
        return 0;
    }
}

// One message can carry both a committed text and the next composition, so both are read before
// either is acted on. A message without GCS_COMPSTR empties the composition. With no input context
// nothing changes.
void TextView::CompositionChanged(LPARAM parts)
{
    std::u16string result;
    {
        // The inner block gives the context back before the box takes the text, and composition_
        // already holds its new value by then.
        const InputContext context(window_);
        if (context.Get() == nullptr)
            return;
        if ((parts & GCS_RESULTSTR) != 0)
            result = context.String(GCS_RESULTSTR);
        composition_ = (parts & GCS_COMPSTR) != 0 ? context.String(GCS_COMPSTR) : u"";
        // The cursor comes as the return value, not through the buffer, and counts units from the
        // composition's start. It is held within the text: of three units, 5 becomes 3 and an
        // error's -1 becomes 0. Where no cursor is told, the caret goes to the end.
        const LONG cursor = (parts & GCS_CURSORPOS) != 0
                                ? ImmGetCompositionStringW(context.Get(), GCS_CURSORPOS, nullptr, 0)
                                : static_cast<LONG>(composition_.size());
        compositionCaret_ =
            std::min(static_cast<std::size_t>(std::max(0L, cursor)), composition_.size());
    }
    // The committed text is one edit: one change, one action to undo.
    if (!result.empty())
        box_.Type(result);
    // The caret goes first, since PlaceInputMethod reads its place back from the system.
    PlaceCaret();
    PlaceInputMethod();
    InvalidateRect(window_, nullptr, TRUE);
}

// Where a character of the composition stands on the screen, for an input method that places
// its windows itself.
LRESULT TextView::CharacterPositionAsked(IMECHARPOSITION& position) const
{
    // A smaller structure than the one known here has no room for all the fields written below.
    if (position.dwSize < sizeof position)
        return FALSE;
    POINT caret{};
    GetCaretPos(&caret);
    // Steps back from the caret to the composition's start, then forward to the character asked
    // for. With advances of 8, the caret at 100 after three units and character 1 asked for, that
    // is 100 - 24 + 8 = 84.
    POINT at{caret.x - CompositionWidth(compositionCaret_) + CompositionWidth(position.dwCharPos),
             caret.y};
    ClientToScreen(window_, &at);
    position.pt = at;
    position.cLineHeight = static_cast<UINT>(rowHeight_);
    GetClientRect(window_, &position.rcDocument);
    MapWindowPoints(window_, nullptr, reinterpret_cast<POINT*>(&position.rcDocument), 2);
    return TRUE;
}

// Completes the composition instead of cancelling it: the input method commits what stands there,
// and the text arrives as a result string in CompositionChanged.
void TextView::EndComposition()
{
    if (composition_.empty())
        return;
    const InputContext context(window_);
    if (context.Get() != nullptr)
        ImmNotifyIME(context.Get(), NI_COMPOSITIONSTR, CPS_COMPLETE, 0);
}

void TextView::PlaceInputMethod() const
{
    const InputContext context(window_);
    if (context.Get() == nullptr)
        return;
    POINT caret{};
    GetCaretPos(&caret);
    COMPOSITIONFORM composition{CFS_POINT, caret, {}};
    ImmSetCompositionWindow(context.Get(), &composition);
    // One row below the caret, so that the candidates leave the composed text in sight: a caret at
    // y 40 with rows of 16 puts them at 56.
    CANDIDATEFORM candidates{0, CFS_CANDIDATEPOS, {caret.x, caret.y + rowHeight_}, {}};
    ImmSetCandidateWindow(context.Get(), &candidates);
    LOGFONTW font{};
    if (font_ != nullptr && GetObjectW(font_, sizeof font, &font) == sizeof font)
        ImmSetCompositionFontW(context.Get(), &font);
}

// A surrogate pair's advance stands on its first unit, as in the layout's rows.
std::vector<int> TextView::CompositionAdvances() const
{
    // One entry for each UTF-16 unit, so that the advances can be indexed by unit and handed to
    // ExtTextOutW beside the text. A pair 14 wide gives 14 and 0.
    std::vector<int> advances;
    advances.reserve(composition_.size());
    for (std::size_t i = 0; i < composition_.size(); ++i)
    {
        if (PairAt(composition_, i))
        {
            advances.push_back(
                layout_.AdvanceOf(CodePointOfPair(composition_[i], composition_[i + 1])));
            advances.push_back(0);
            ++i;
        }
        else
            advances.push_back(layout_.AdvanceOf(composition_[i]));
    }
    return advances;
}

// A count past the end gives the whole width: with advances 8, 14, 0, both 2 and 9 units give 22.
int TextView::CompositionWidth(std::size_t units) const
{
    const std::vector<int> advances = CompositionAdvances();
    return std::accumulate(
        advances.begin(),
        advances.begin() + static_cast<std::ptrdiff_t>(std::min(units, advances.size())), 0);
}

// The caret's row with the composition standing at the caret, underlined as a composition is
// in every Windows text box.
void TextView::PaintComposedRow(HDC dc, std::size_t row, int y, std::wstring shown,
                                std::vector<int> advances)
{
    // The row must be the caret's own, or this difference would wrap round. Text and advances are
    // this call's copies, so the insertions below leave the layout as it was; both go in at the
    // same unit to stay in step.
    const std::size_t at = selection_.Caret().index - layout_.Row(row).start;
    const std::vector<int> composed = CompositionAdvances();
    shown.insert(at, reinterpret_cast<const wchar_t*>(composition_.data()), composition_.size());
    advances.insert(advances.begin() + static_cast<std::ptrdiff_t>(at), composed.begin(),
                    composed.end());
    ExtTextOutW(dc, inset_.left, y, 0, nullptr, shown.data(), static_cast<UINT>(shown.size()),
                advances.data());
    // The entries before the insertion are still the row's own, so their sum is where the
    // composition starts. With 8, 8 before it and 10, 10 composed, the line runs from 16 to 36
    // past the inset.
    const int left =
        inset_.left +
        std::accumulate(advances.begin(), advances.begin() + static_cast<std::ptrdiff_t>(at), 0);
    const int right = left + std::accumulate(composed.begin(), composed.end(), 0);
    RECT underline{left, y + rowHeight_ - 1, right, y + rowHeight_};
    const HBRUSH brush = CreateSolidBrush(GetTextColor(dc));
    FillRect(dc, &underline, brush);
    DeleteObject(brush);
}
