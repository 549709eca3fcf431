#pragma once

// A read-only text box that stays fast on any length: it keeps the text, wraps it from cached
// glyph advances and draws only the rows in sight. It scrolls inside a GtkScrolledWindow.

#include "GObjectPtr.h"
#include "PangoWords.h"
#include "text/TextLayout.h"
#include "text/TextSelection.h"

#include <gtk/gtk.h>
#include <string>

class TextView
{
public:
    explicit TextView(GtkWidget* widget);
    ~TextView();
    TextView(const TextView&) = delete;
    TextView& operator=(const TextView&) = delete;

    // A new widget; it owns its TextView, which Of reaches.
    static GtkWidget* New();
    static TextView& Of(GtkWidget* widget);

    const std::u16string& Text() const { return layout_.Text(); }
    // Leaves everything, selection and scroll position included, as it is when text is equal.
    void SetText(std::u16string text);
    const TextLayout& Layout() const { return layout_; }
    const TextSelection& Selection() const { return selection_; }
    void Select(std::size_t anchor, std::size_t caret);
    void SetHideSelection(bool hide);
    std::string SelectedUtf8() const;
    // The row as it is drawn; its characters stand where the layout says.
    GObjectPtr<PangoLayout> RowLayout(std::size_t row) const;
    int RowHeight() const { return rowHeight_; }
    // Where the character at index stands, in the view's window.
    GdkRectangle CharacterBox(std::size_t index) const;

    // Called by the widget.
    void SetAdjustment(GtkAdjustment* adjustment);
    GtkAdjustment* Adjustment() const { return adjustment_.get(); }
    void StyleChanged();
    void Allocated(int width, int height);
    void Draw(cairo_t* cr);
    bool KeyPressed(const GdkEventKey& event);
    void ButtonPressed(const GdkEventButton& event);
    void PointerMoved(const GdkEventMotion& event);
    void ButtonReleased();
    void FocusChanged();
    void PopUpMenu(const GdkEvent* trigger);
    void SetAccessible(AtkObject* accessible) { accessible_ = accessible; }

private:
    // Room between the frame and the text, as the edit control leaves.
    static constexpr int TextMargin = 2;

    int Measure(char32_t codePoint) const;
    int LayoutWidth(int width) const;
    std::size_t RowAtY(double y) const;
    TextPosition PositionAt(double x, double y);
    // After a new text: the caret at the start and nothing selected, as the edit control does.
    void TextReplaced();
    void ConfigureAdjustment();
    void ScrollToCaret();
    // After any move of the caret or the selection.
    void SelectionChanged();
    void RestartBlinking();
    static gboolean Blink(gpointer data);
    void Copy();
    // X's primary selection offers the selected text, as other programs expect.
    void ClaimPrimarySelection();
    static void ProvidePrimary(GtkClipboard*, GtkSelectionData* data, guint, gpointer widget);
    void DrawRow(cairo_t* cr, std::size_t row, double y, GtkStyleContext* style);

    GtkWidget* widget_;
    TextLayout layout_;
    TextSelection selection_{PangoWords()};
    GObjectPtr<GtkAdjustment> adjustment_;
    int rowHeight_ = 1;
    int height_ = 0;
    bool hideSelection_ = true;
    bool dragging_ = false;
    bool caretShown_ = true;
    guint blinkTimer_ = 0;
    gint64 blinkingSince_ = 0;
    AtkObject* accessible_ = nullptr;
    GtkWidget* menu_ = nullptr;
};
