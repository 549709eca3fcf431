#pragma once

// A text box that stays fast on any length: it keeps the text, wraps it from cached glyph
// advances, draws only the rows in sight, and edits only what an edit changes. Read-only until
// made editable. It scrolls inside a GtkScrolledWindow.

#include "GObjectPtr.h"
#include "PangoWords.h"
#include "text/TextBox.h"

#include <functional>
#include <gtk/gtk.h>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TMemo;

struct PangoAttrListUnref
{
    void operator()(PangoAttrList* list) const { pango_attr_list_unref(list); }
};

struct PangoFontDescriptionFree
{
    void operator()(PangoFontDescription* font) const { pango_font_description_free(font); }
};

class TextView final : public TextBoxHost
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
    // Otherwise the caret goes to the start and the undo history is forgotten, as when the
    // program sets an edit control's text.
    void SetText(std::u16string text);
    void SetText(const TextSource& text);

    // The memo that hears of every change of the text, the program's and the user's alike.
    void SetOwner(TMemo& owner);
    // From now on the user edits the text.
    void SetEditable();
    bool Editable() const { return box_.Editable(); }
    // The owner is gone; a paste still on its way finds the view no longer editable.
    void Detach();
    // An edit by an assistive tool: start and removed count UTF-16 code units. Like a change
    // the program makes, it cannot be undone and ends the undo history.
    void EditAsTool(std::size_t start, std::size_t removed, std::u16string_view inserted);
    // For an assistive tool: cuts [start, end), or pastes at a place.
    void CutAsTool(std::size_t start, std::size_t end);
    // Puts [start, end) on the clipboard, as it stands.
    void CopyToClipboard(std::size_t start, std::size_t end) const;
    void PasteAsTool(std::size_t at);
    const TextLayout& Layout() const { return layout_; }
    const TextSelection& Selection() const { return selection_; }
    void Select(std::size_t anchor, std::size_t caret);
    // The place nearest a point of the view, in its own coordinates.
    TextPosition PositionAt(double x, double y);
    PointerPlace PlaceAt(double x, double y);
    // The character drawn under a point of the view.
    std::size_t CharacterAt(double x, double y);
    void SetHideSelection(bool hide);
    void SetWordWrap(bool wordWrap);
    // Whether Tab, in an editable view, inserts a tab rather than moving the focus.
    void SetWantTabs(bool wantTabs) { box_.SetWantTabs(wantTabs); }
    std::string SelectedUtf8() const;
    // The row as it is drawn, shaped; where there is no right-to-left text in it, its
    // characters stand where the layout says.
    GObjectPtr<PangoLayout> RowLayout(std::size_t row) const;
    // Where the row's shaped text starts, in Pango units from the view's left edge.
    int RowLeft(PangoLayout* row) const;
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
    bool KeyReleased(const GdkEventKey& event);
    void ButtonReleased();

    // What the box's rules ask of the view.
    void SelectionMoved(View view) override;
    void Edited() override;
    void Removing(std::size_t start, std::size_t removed) override;
    void Inserted(const TextChange& change) override;
    void PutOnClipboard(std::u16string_view text) const override;
    void RequestClipboardText() override;
    long PageRows() const override;
    bool ScrollPage(bool down) override;
    VisualStep StepVisually(TextPosition caret, bool right) const override;
    bool RunsRightToLeft(std::size_t row) const override;
    void FocusChanged(bool focused);
    void Realized();
    void Unrealizing();
    void PopUpMenu(const GdkEvent* trigger);
    void SetAccessible(AtkObject* accessible) { accessible_ = accessible; }
    void DataDropped(GdkDragContext* context, int x, int y, GtkSelectionData* data, guint time);
    bool DragMoved(GdkDragContext* context, guint time) const;
    void DraggedTextAsked(GtkSelectionData* data) const;
    void DraggedTextMoved();

private:
    // Room between the frame and the text, as the edit control leaves.
    static constexpr int TextMargin = 2;

    int LayoutWidth(int width) const;
    std::size_t RowAtY(double y) const;
    std::u16string_view RowText(std::size_t row) const;
    TextPosition RowPosition(std::size_t row, int byte, int trailing) const;
    // Where a point of the view falls in its row's shaped text: the byte of the character
    // there, and whether the point is past its middle.
    struct RowHit
    {
        std::size_t row = 0;
        int byte = 0;
        int trailing = 0;
    };
    RowHit HitAt(double x, double y) const;
    // Puts a new text in place with set, which returns what changed, keeping the scroll
    // position as SetText promises.
    void SetTextWith(const std::function<std::optional<TextChange>()>& set);
    // After a new text: the caret at the start and nothing selected, as the edit control does.
    void TextReplaced();
    // A screen reader hears of a deletion while the text still holds what goes, as GTK's view
    // tells it, and of an insertion once it stands there.
    void TellOfRemoval(std::size_t start, std::size_t removed) const;
    void TellOfInsertion(const TextChange& change) const;
    void TellOfChange(const TextChange& change) const;
    void ConfigureAdjustment();
    // Where the view stands when scrolled to the end of its text.
    double LastScrollPosition() const;
    void ScrollToCaret();
    // After any move of the caret or the selection.
    void SelectionChanged(View view = View::ShowCaret);
    void RestartBlinking();
    static gboolean Blink(gpointer data);

    // Clipboard text arrives: what would leave no memory for the refresh after it is refused.
    void PasteText(std::string_view utf8, std::optional<std::size_t> at);
    static void ClipboardTextReceived(GtkWidget* widget, std::string_view utf8);
    static void PrimaryTextReceived(GtkWidget* widget, std::string_view utf8);
    void PrimaryPasteAt(const GdkEventButton& event);
    void DragSelection(const GdkEventMotion& event);

    // The input method composes at the caret; its text shows there until it commits.
    void ConnectInputMethod();
    static void Committed(GtkIMContext*, gchar* text, gpointer data);
    static void PreeditChanged(GtkIMContext*, gpointer data);
    static gboolean SurroundingRetrieved(GtkIMContext*, gpointer data);
    static gboolean SurroundingDeleted(GtkIMContext*, gint offset, gint count, gpointer data);
    void PlaceInputMethod();
    void ShowMenu(const GdkEvent* trigger, bool canPaste);
    static const char* Label(BoxCommand command);
    void AppendToMenu(GtkWidget* menu, const MenuItem& item);
    // The primary selection offers the selected text, as other programs expect.
    void ClaimPrimarySelection();
    static void ProvidePrimary(GtkClipboard*, GtkSelectionData* data, guint, gpointer widget);
    void DrawRow(cairo_t* cr, std::size_t row, double y, GtkStyleContext* style);
    // The composed text inside the caret's row, underlined as the input method asks.
    void InsertPreedit(PangoLayout* pango, std::size_t caretInRow) const;

    GtkWidget* widget_;
    TextBox box_;
    TextLayout& layout_ = box_.Layout();
    TextSelection& selection_ = box_.Selection();
    GObjectPtr<GtkAdjustment> adjustment_;
    // The font the layout's advances were measured in.
    std::unique_ptr<PangoFontDescription, PangoFontDescriptionFree> measuredFont_;
    double measuredResolution_ = 0;
    int rowHeight_ = 1;
    int height_ = 0;
    // The layout is given a width once GTK has given the box one, in the font it is shown in.
    bool allocated_ = false;
    bool hideSelection_ = true;
    bool wordWrap_ = true;
    bool caretShown_ = true;
    guint blinkTimer_ = 0;
    gint64 blinkingSince_ = 0;
    AtkObject* accessible_ = nullptr;
    // The selection screen readers were last told of.
    std::pair<std::size_t, std::size_t> toldSelection_;
    GtkWidget* menu_ = nullptr;

    // Editing, once editable.
    TMemo* owner_ = nullptr;
    GObjectPtr<GtkIMContext> inputMethod_;
    std::string preedit_;
    std::unique_ptr<PangoAttrList, PangoAttrListUnref> preeditAttributes_;
    int preeditCursor_ = 0;
    // Where a paste on its way goes: a middle click's point, or an assistive tool's.
    std::size_t pastePoint_ = 0;
    // A press inside the selection, which a move of the pointer makes a drag of it.
    bool pressedInSelection_ = false;
    double pressX_ = 0;
    double pressY_ = 0;
    std::size_t draggedStart_ = 0;
    std::size_t draggedEnd_ = 0;
    bool movedWithin_ = false;
};
