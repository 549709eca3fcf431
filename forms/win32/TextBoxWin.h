#pragma once

// The text box on Windows: a window of its own class that answers the messages of a
// multi-line EDIT that programs, assistive tools and the form layer send (WM_GETTEXT,
// EM_GETSEL, EM_REPLACESEL, WM_PASTE, ...), turns the edit control's keys and mouse into the
// box's calls, shapes and paints its rows with GDI and Uniscribe, and composes with the input
// method in place. Its styles say what it is when it is made (ES_READONLY, ES_NOHIDESEL,
// ES_AUTOHSCROLL), and those the edit control lets a program change later say so then
// (ES_UPPERCASE, ES_LOWERCASE, ES_NUMBER); EM_SETREADONLY changes whether it can be edited.

#include "text/TextBox.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <windows.h>

// After windows.h, which they need.
#include <imm.h>
#include <uxtheme.h>

class TextBoxWin final : public TextBoxPlatform
{
public:
    // The window class; each window owns its TextBoxWin, which Of reaches.
    static const wchar_t* ClassName();
    static TextBoxWin* Of(HWND window);

    explicit TextBoxWin(HWND window);
    ~TextBoxWin();
    TextBoxWin(const TextBoxWin&) = delete;
    TextBoxWin& operator=(const TextBoxWin&) = delete;

    TextBox& Box() { return box_; }
    const TextBox& Box() const { return box_; }
    const std::u16string& Text() const { return box_.Text(); }
    bool Editable() const { return box_.Editable(); }

    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

    // Client coordinates and the box's own.
    ViewPoint PointOf(POINT client) const;
    RECT Rectangle(const TextBox::Box& box) const;

    // What the box asks of its platform.
    int XOf(std::size_t row, TextPosition place) const override;
    TextPosition PlaceAt(std::size_t row, int x) const override;
    std::size_t CharacterAt(std::size_t row, int x) const override;
    Extent CharacterExtent(std::size_t row, std::size_t index) const override;
    VisualStep StepVisually(TextPosition, bool right) const override { return {{}, right}; }
    bool RunsRightToLeft(std::size_t) const override { return false; }
    int ComposedCursorX(TextPosition caret, const Composition& composition) const override;
    void Redraw() override;
    void ViewChanged() override;
    void SelectionMoved() override;
    void TextChanged() override;
    bool TextChangedWhole() override;
    void ChangeTakenBack() override;
    void Tell(const AccessibleNews& news) override;
    void LimitReached() override;
    void PutOnClipboard(Clipboard clipboard, std::u16string_view text) override;
    void RequestClipboardText(Clipboard clipboard, PasteTarget target) override;

private:
    using Handler = LRESULT (TextBoxWin::*)(UINT message, WPARAM wParam, LPARAM lParam);
    struct MessageHandler
    {
        UINT message;
        Handler handler;
    };
    static const MessageHandler Handlers[];
    LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam);

    // The edit control's messages, each to a handler of its own (TextBoxWinWindow.cpp,
    // TextBoxWinLines.cpp).
    LRESULT OnSetText(UINT, WPARAM, LPARAM lParam);
    LRESULT OnGetTextLength(UINT, WPARAM, LPARAM);
    LRESULT OnGetText(UINT, WPARAM wParam, LPARAM lParam);
    LRESULT OnGetSelection(UINT, WPARAM wParam, LPARAM lParam);
    LRESULT OnSetSelection(UINT, WPARAM wParam, LPARAM lParam);
    LRESULT OnReplaceSelection(UINT, WPARAM wParam, LPARAM lParam);
    LRESULT OnUndo(UINT, WPARAM, LPARAM);
    LRESULT OnCanUndo(UINT, WPARAM, LPARAM);
    LRESULT OnEmptyUndoBuffer(UINT, WPARAM, LPARAM);
    LRESULT OnClipboardCommand(UINT message, WPARAM, LPARAM);
    LRESULT OnGetObject(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnPositionFromCharacter(UINT, WPARAM wParam, LPARAM);
    LRESULT OnScrollCaret(UINT, WPARAM, LPARAM);
    LRESULT OnSetReadOnly(UINT, WPARAM wParam, LPARAM);
    LRESULT OnSetLimit(UINT, WPARAM wParam, LPARAM);
    LRESULT OnGetLimit(UINT, WPARAM, LPARAM);
    LRESULT OnSetFont(UINT, WPARAM wParam, LPARAM lParam);
    LRESULT OnGetFont(UINT, WPARAM, LPARAM);
    LRESULT OnSize(UINT, WPARAM, LPARAM);
    LRESULT OnStyleChanged(UINT, WPARAM, LPARAM);
    LRESULT OnDestroy(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnEraseBackground(UINT, WPARAM, LPARAM);
    LRESULT OnNonClientPaint(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnThemeChanged(UINT, WPARAM, LPARAM);
    LRESULT OnPaint(UINT, WPARAM, LPARAM);
    LRESULT OnVerticalScroll(UINT, WPARAM wParam, LPARAM);
    LRESULT OnMouseWheel(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnGetDialogCode(UINT, WPARAM, LPARAM lParam);
    LRESULT OnKeyDown(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnCharacter(UINT, WPARAM wParam, LPARAM);
    LRESULT OnButtonDown(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnMouseMove(UINT, WPARAM, LPARAM lParam);
    LRESULT OnButtonUp(UINT, WPARAM, LPARAM);
    LRESULT OnCaptureChanged(UINT, WPARAM, LPARAM);
    LRESULT OnContextMenu(UINT, WPARAM, LPARAM lParam);
    LRESULT OnSetFocus(UINT, WPARAM, LPARAM);
    LRESULT OnKillFocus(UINT, WPARAM, LPARAM);
    LRESULT OnInputMethod(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnLineIndex(UINT, WPARAM wParam, LPARAM);
    LRESULT OnLineFromCharacter(UINT, WPARAM wParam, LPARAM);
    LRESULT OnLineLength(UINT, WPARAM wParam, LPARAM);
    LRESULT OnGetLine(UINT, WPARAM wParam, LPARAM lParam);
    LRESULT OnGetLineCount(UINT, WPARAM, LPARAM);
    LRESULT OnGetFirstVisibleLine(UINT, WPARAM, LPARAM);
    LRESULT OnGetModify(UINT, WPARAM, LPARAM);
    LRESULT OnSetModify(UINT, WPARAM wParam, LPARAM);
    LRESULT OnGetRectangle(UINT, WPARAM, LPARAM lParam);
    LRESULT OnGetMargins(UINT, WPARAM, LPARAM);
    LRESULT OnCharacterFromPosition(UINT, WPARAM, LPARAM lParam);
    LRESULT OnLineScroll(UINT, WPARAM, LPARAM lParam);
    LRESULT OnScroll(UINT, WPARAM wParam, LPARAM);
    LRESULT OnGetThumb(UINT, WPARAM, LPARAM);
    LRESULT OnPrint(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnPrintClient(UINT, WPARAM wParam, LPARAM);
    LRESULT OnSystemKeyDown(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnInputMethodStatus(UINT message, WPARAM wParam, LPARAM lParam);
    // The formatting messages (TextBoxWinFormat.cpp).
    LRESULT OnSetMargins(UINT, WPARAM wParam, LPARAM lParam);
    LRESULT OnSetRectangle(UINT message, WPARAM, LPARAM lParam);
    LRESULT OnSetTabStops(UINT, WPARAM wParam, LPARAM lParam);
    LRESULT OnSetWordBreakProcedure(UINT, WPARAM, LPARAM lParam);
    LRESULT OnGetWordBreakProcedure(UINT, WPARAM, LPARAM);
    LRESULT OnFormatLines(UINT, WPARAM wParam, LPARAM);

    // The edit control's room around the text for the font, asked of one: its rules for each
    // font differ between versions of the system.
    void TakeEditControlsInset();
    void FontChanged(HFONT font);
    // Where the text stands in the client area, from the formatting rectangle and the margins.
    void Resized();
    // The box's settings as its styles say them when it is made, and those that may change.
    void TakeStylesOfCreation();
    void TakeStyles();
    // A notification to the parent, as the edit control's: the code and this box.
    void Notify(WORD code) const;
    void NotifyIfScrolled(double viewBefore) const;
    std::u16string_view RowText(std::size_t row) const;
    int TabWidth() const;
    void Scrolled(WORD request, WORD thumb = 0);
    // The scroll bar's thumb, dragged or set: where it stands in the bar's own 32 bits while it is
    // dragged, as far as the 16 bits of the message go otherwise.
    int ThumbPosition(WORD thumb) const;
    void PlaceCaret();
    // The rows on dc, whose dirty part is to be painted, as shown.
    void Paint(HDC dc, const RECT& dirty);
    // With visual styles, the border the edit control has on the window's dc; without, the
    // sunken edge.
    void PaintBorder(HDC dc);
    void PaintRow(HDC dc, const RowLook& look);
    void PaintComposedRow(HDC dc, const RowLook& look, std::wstring shown,
                          std::vector<int> advances);
    void ButtonPressed(LPARAM point, WPARAM keys, int clicks);
    void ShowMenu(LPARAM screenPoint);

    // The input method composes in place: its text stands at the caret, underlined, until it
    // commits, and the text itself changes only then.
    void CompositionChanged(LPARAM parts);
    LRESULT CharacterPositionAsked(IMECHARPOSITION& position) const;
    void PlaceInputMethod() const;
    void EndComposition();

    HWND window_;
    TextBox box_;
    HFONT font_ = nullptr;
    HTHEME theme_ = nullptr;
    // left, top and right: where the text stands from the client area's edges.
    RECT inset_{2, 0, 2, 0};
    // The room the edit control leaves inside its client area before its margins, and the
    // margins it chooses for the font (EC_USEFONTINFO), as one made with the font has them.
    RECT edge_{1, 0, 1, 0};
    DWORD fontMargins_ = MAKELONG(1, 1);
    // The left and right margins, as EM_GETMARGINS gives them.
    DWORD margins_ = MAKELONG(1, 1);
    // The scroll bar as last set.
    SCROLLINFO shownScrollBar_{};
    // The formatting rectangle a program set, in client coordinates, until a new font.
    std::optional<RECT> formatting_;
    // WM_GETTEXT gives soft line breaks at the ends of wrapped rows (EM_FMTLINES).
    bool softLineBreaks_ = false;
    // A program's word-break function, and the rule of words that asks it.
    EDITWORDBREAKPROCW wordBreakProcedure_ = nullptr;
    std::unique_ptr<WordRule> programsWords_;
    // What EM_SETIMESTATUS set, for EM_GETIMESTATUS.
    LPARAM inputMethodStatus_ = 0;
    // While a WM_COPY or WM_CUT is handled: its caller reads the clipboard once it returns.
    bool copyAwaited_ = false;
};
