#pragma once

// A text box that stays fast on any length: it keeps the text, wraps it from cached glyph
// advances, draws only the rows in sight, and edits only what an edit changes. It answers the
// messages of a multi-line EDIT that programs, assistive tools and the form layer send
// (WM_GETTEXT, EM_GETSEL, EM_REPLACESEL, WM_PASTE, ...), takes the edit control's keys and
// mouse, and composes with the input method in place. ES_READONLY makes it read-only.

#include "text/TextBox.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>
#include <windows.h>

// After windows.h, which they need.
#include <imm.h>
#include <optional>
#include <uxtheme.h>

class TextView final : public TextBoxHost
{
public:
    // The window class; each window owns its TextView, which Of reaches.
    static const wchar_t* ClassName();
    static TextView* Of(HWND window);

    explicit TextView(HWND window);
    ~TextView();
    TextView(const TextView&) = delete;
    TextView& operator=(const TextView&) = delete;

    const std::u16string& Text() const { return layout_.Text(); }
    // Leaves everything, selection and scroll position included, as it is when text is equal.
    // Otherwise the caret goes to the start and the undo history is forgotten, as when a
    // program sets an edit control's text, and the parent hears of the change.
    void SetText(std::u16string text);
    void SetText(const TextSource& text);
    bool Editable() const { return (GetWindowLongW(window_, GWL_STYLE) & ES_READONLY) == 0; }
    const TextSelection& Selection() const { return selection_; }
    void Select(std::size_t anchor, std::size_t caret);

    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

    // What the box's rules ask of the view.
    void SelectionMoved(View view) override;
    void Edited() override;
    void Removing(std::size_t, std::size_t) override {}
    void Inserted(const TextChange&) override {}
    void PutOnClipboard(std::u16string_view text) const override;
    void RequestClipboardText() override;
    long PageRows() const override { return static_cast<long>(VisibleRows()); }
    bool ScrollPage(bool) override { return false; }
    VisualStep StepVisually(TextPosition, bool right) const override { return {{}, right}; }
    bool RunsRightToLeft(std::size_t) const override { return false; }
    void LimitReached() override;

    // What automation tools ask of the rows in sight (TextViewGeometry.cpp).
    const TextLayout& Layout() const { return layout_; }
    std::size_t FirstVisibleRow() const { return topRow_; }
    std::size_t VisibleRowCount() const { return VisibleRows(); }
    // Where [start, end) of row stands, in client coordinates.
    RECT RowPartRectangle(std::size_t row, std::size_t start, std::size_t end) const;
    std::size_t IndexAt(POINT clientPoint) const;
    // Scrolls the row into sight at the top, or at the bottom.
    void ScrollRowIntoView(std::size_t row, bool toTop);

private:
    // The edit control's answers about lines (EM_LINEINDEX, EM_GETLINE and the rest of them);
    // nothing for any other message.
    std::optional<LRESULT> AnswerAboutLines(UINT message, WPARAM wParam, LPARAM lParam);
    // Room between the frame and the text: the edit control's for the font.
    void TakeEditControlsInset();
    int RowY(std::size_t row) const
    {
        return inset_.top + (static_cast<int>(row) - static_cast<int>(topRow_)) * rowHeight_;
    }

    std::vector<int> MeasureMany(std::u32string_view codePoints) const;
    void FontChanged(HFONT font);
    void Resized();
    std::size_t VisibleRows() const;
    std::u16string_view RowText(std::size_t row) const;
    int TabWidth() const;
    // Where the caret at position stands, from the left of the text: shaped where the row needs.
    int XOf(TextPosition position) const;
    // The first row in sight when scrolled to the end of the text.
    std::size_t LastTopRow() const;
    void ScrollTo(std::size_t topRow);
    void Scrolled(WORD request);
    void ScrollToCaret();
    TextPosition PositionAt(int x, int y) const;
    PointerPlace PlaceAt(LPARAM point) const;
    void SelectionChanged();
    void PlaceCaret();
    void Paint();
    // With visual styles, the border the edit control has; without, the sunken edge.
    void PaintBorder();
    void PaintRow(HDC dc, std::size_t row, int y, bool focused);

    bool KeyPressed(WPARAM key);
    void CharacterTyped(wchar_t character);
    // After an edit the program made: the caret in sight, and everyone who follows the text
    // told.
    void TellOfChange();
    // Puts a new text in place with set, which says whether it changed anything.
    void SetTextWith(const std::function<bool()>& set);
    bool CanUndo() const { return box_.History().CanUndo(); }

    // The input method composes in place: its text stands at the caret, underlined, until it
    // commits, and the text itself changes only then.
    LRESULT InputMethodMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void CompositionChanged(LPARAM parts);
    LRESULT CharacterPositionAsked(IMECHARPOSITION& position) const;
    void PlaceInputMethod() const;
    void EndComposition();
    std::vector<int> CompositionAdvances() const;
    // The width of the first units of the composition.
    int CompositionWidth(std::size_t units) const;
    void PaintComposedRow(HDC dc, std::size_t row, int y, std::wstring shown,
                          std::vector<int> advances);
    void ButtonPressed(LPARAM point, WPARAM keys, int clicks);
    void ShowMenu(LPARAM screenPoint);

    HWND window_;
    TextBox box_;
    TextLayout& layout_ = box_.Layout();
    TextSelection& selection_ = box_.Selection();
    HFONT font_ = nullptr;
    HTHEME theme_ = nullptr;
    int rowHeight_ = 1;
    // left, top and right: the room the edit control leaves around its text.
    RECT inset_{2, 0, 2, 0};
    // The edit control's left and right margins for the font, as EM_GETMARGINS gives them.
    DWORD margins_ = MAKELONG(1, 1);
    std::size_t topRow_ = 0;
    // The scroll bar as last set.
    SCROLLINFO shownScrollBar_{};
    // The edit control's modification flag: set by the user's edits, cleared by a new text.
    bool modified_ = false;

    // A character beyond the Basic Multilingual Plane comes as two WM_CHARs: the first half
    // waits for the second, and both go in as one.
    wchar_t pendingHighSurrogate_ = L'\0';
    std::u16string composition_;
    std::size_t compositionCaret_ = 0;
};
