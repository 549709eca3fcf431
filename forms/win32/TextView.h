#pragma once

// A read-only text box that stays fast on any length: it keeps the text, wraps it from cached
// glyph advances and draws only the rows in sight. It answers the messages of a read-only
// multi-line EDIT that programs and the form layer send (WM_GETTEXT, EM_GETSEL, EM_SETSEL, ...)
// and takes the edit control's keys and mouse.

#include "text/TextLayout.h"
#include "text/TextSelection.h"

#include <string>
#include <windows.h>

// After windows.h, which it needs.
#include <uxtheme.h>

class TextView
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
    void SetText(std::u16string text);
    const TextSelection& Selection() const { return selection_; }
    void Select(std::size_t anchor, std::size_t caret);

    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

private:
    // Room between the frame and the text, as the edit control leaves.
    static constexpr int TextMargin = 2;

    int Measure(char32_t codePoint) const;
    void FontChanged(HFONT font);
    void Resized();
    std::size_t VisibleRows() const;
    void ScrollTo(std::size_t topRow);
    void Scrolled(WORD request);
    void ScrollToCaret();
    TextPosition PositionAt(int x, int y) const;
    void SelectionChanged();
    void PlaceCaret();
    void Paint();
    // With visual styles, the border the edit control has; without, the sunken edge.
    void PaintBorder();
    void PaintRow(HDC dc, std::size_t row, int y, bool focused);

    bool KeyPressed(WPARAM key);
    void CharacterTyped(wchar_t character);
    void ButtonPressed(LPARAM point, bool extend);
    void PointerMoved(LPARAM point);
    void ShowMenu(LPARAM screenPoint);
    void Copy() const;

    HWND window_;
    TextLayout layout_;
    TextSelection selection_;
    HFONT font_ = nullptr;
    HTHEME theme_ = nullptr;
    int rowHeight_ = 1;
    std::size_t topRow_ = 0;
    bool dragging_ = false;
};
