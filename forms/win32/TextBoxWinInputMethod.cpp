// Composition through the input method manager, drawn in place: the composed text stands at
// the caret, underlined, while the user composes, the candidate window opens below it, and
// the text itself changes once, when the input method commits.

#include "TextBoxWin.h"
#include "text/RowsSideBySide.h"

#include <imm.h>
#include <numeric>

namespace
{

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

// The committed text is one edit: one change, one action to undo.
void TextBoxWin::CompositionChanged(LPARAM parts)
{
    std::u16string result;
    std::u16string composition;
    std::size_t cursor = 0;
    {
        const InputContext context(window_);
        if (context.Get() == nullptr)
            return;
        if ((parts & GCS_RESULTSTR) != 0)
            result = context.String(GCS_RESULTSTR);
        if ((parts & GCS_COMPSTR) != 0)
            composition = context.String(GCS_COMPSTR);
        const LONG at = (parts & GCS_CURSORPOS) != 0
                            ? ImmGetCompositionStringW(context.Get(), GCS_CURSORPOS, nullptr, 0)
                            : static_cast<LONG>(composition.size());
        cursor = static_cast<std::size_t>(std::max(0L, at));
    }
    box_.Compose(std::move(composition), cursor);
    if (!result.empty())
        box_.Type(result);
    PlaceInputMethod();
}

// Where a character of the composition stands on the screen, for an input method that places
// its windows itself.
LRESULT TextBoxWin::CharacterPositionAsked(IMECHARPOSITION& position) const
{
    if (position.dwSize < sizeof position)
        return FALSE;
    const Composition& composition = box_.Composed();
    const RowsSideBySide rows(box_.Layout());
    const std::u16string_view composed = composition.text;
    POINT caret{};
    GetCaretPos(&caret);
    POINT at{caret.x - rows.Width(composed.substr(0, composition.cursor)) +
                 rows.Width(composed.substr(0, position.dwCharPos)),
             caret.y};
    ClientToScreen(window_, &at);
    position.pt = at;
    position.cLineHeight = static_cast<UINT>(box_.View().RowHeight());
    GetClientRect(window_, &position.rcDocument);
    MapWindowPoints(window_, nullptr, reinterpret_cast<POINT*>(&position.rcDocument), 2);
    return TRUE;
}

void TextBoxWin::EndComposition()
{
    if (box_.Composed().text.empty())
        return;
    const InputContext context(window_);
    if (context.Get() != nullptr)
        ImmNotifyIME(context.Get(), NI_COMPOSITIONSTR, CPS_COMPLETE, 0);
}

void TextBoxWin::PlaceInputMethod() const
{
    const InputContext context(window_);
    if (context.Get() == nullptr)
        return;
    POINT caret{};
    GetCaretPos(&caret);
    COMPOSITIONFORM composition{CFS_POINT, caret, {}};
    ImmSetCompositionWindow(context.Get(), &composition);
    CANDIDATEFORM candidates{0, CFS_CANDIDATEPOS, {caret.x, caret.y + box_.View().RowHeight()}, {}};
    ImmSetCandidateWindow(context.Get(), &candidates);
    LOGFONTW font{};
    if (font_ != nullptr && GetObjectW(font_, sizeof font, &font) == sizeof font)
        ImmSetCompositionFontW(context.Get(), &font);
}

// The caret's row with the composition standing at the caret, underlined as a composition is
// in every Windows text box.
void TextBoxWin::PaintComposedRow(HDC dc, const RowLook& look, std::wstring shown,
                                  std::vector<int> advances)
{
    const Composition& composition = box_.Composed();
    const std::size_t at = box_.Selection().Caret().index - look.text.start;
    const std::vector<int> composed = RowsSideBySide(box_.Layout()).Advances(composition.text);
    shown.insert(at, reinterpret_cast<const wchar_t*>(composition.text.data()),
                 composition.text.size());
    advances.insert(advances.begin() + static_cast<std::ptrdiff_t>(at), composed.begin(),
                    composed.end());
    const int y = inset_.top + static_cast<int>(look.top);
    ExtTextOutW(dc, inset_.left, y, 0, nullptr, shown.data(), static_cast<UINT>(shown.size()),
                advances.data());
    const int left =
        inset_.left +
        std::accumulate(advances.begin(), advances.begin() + static_cast<std::ptrdiff_t>(at), 0);
    const int right = left + std::accumulate(composed.begin(), composed.end(), 0);
    const int bottom = y + box_.View().RowHeight();
    RECT underline{left, bottom - 1, right, bottom};
    const HBRUSH brush = CreateSolidBrush(GetTextColor(dc));
    FillRect(dc, &underline, brush);
    DeleteObject(brush);
}

// Only the composition's status is the edit control's; what it sets the box does anyway: the
// result goes in at once, and what is composed goes in when the box loses the focus.
LRESULT TextBoxWin::OnInputMethodStatus(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (wParam != EMSIS_COMPOSITIONSTRING)
        return 0;
    const LPARAM previous = inputMethodStatus_;
    if (message == EM_SETIMESTATUS)
        inputMethodStatus_ = lParam;
    return previous;
}
