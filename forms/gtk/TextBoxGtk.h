#pragma once

// The text box on GTK: a widget of its own that turns GTK's events into the box's calls,
// shapes and draws its rows with Pango as GTK's own text view does, and carries what the box
// tells it to GTK: the adjustment, the clipboards, the input method and ATK. It scrolls inside
// a GtkScrolledWindow.

#include "GObjectPtr.h"
#include "text/CaretBlink.h"
#include "text/TextBox.h"

#include <gtk/gtk.h>
#include <memory>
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

class TextBoxGtk final : public TextBoxPlatform
{
public:
    // Room between the frame and the text, as the edit control leaves.
    static constexpr int TextMargin = 2;

    explicit TextBoxGtk(GtkWidget* widget);
    ~TextBoxGtk();
    TextBoxGtk(const TextBoxGtk&) = delete;
    TextBoxGtk& operator=(const TextBoxGtk&) = delete;

    // A new widget; it owns its TextBoxGtk, which Of reaches.
    static GtkWidget* New();
    static TextBoxGtk& Of(GtkWidget* widget);

    TextBox& Box() { return box_; }
    const TextBox& Box() const { return box_; }
    const std::u16string& Text() const { return box_.Text(); }
    GtkWidget* Widget() const { return widget_; }

    // The memo that hears of every change of the text, the program's and the user's alike.
    void SetOwner(TMemo& owner) { owner_ = &owner; }
    void SetEditable(bool editable);
    // The owner is gone; a paste still on its way finds the box no longer editable.
    void Detach();
    void SetAccessible(AtkObject* accessible) { accessible_ = accessible; }
    // A point of the widget, and a box of the text area, in the widget's pixels.
    ViewPoint PointOf(double x, double y) const;
    GdkRectangle Rectangle(const TextBox::Box& box) const;
    // The row as it is drawn, shaped; where there is no right-to-left text in it, its
    // characters stand where the layout says.
    GObjectPtr<PangoLayout> RowLayout(std::size_t row) const;
    GtkAdjustment* Adjustment() const { return adjustment_.get(); }

    // Called by the widget.
    void SetAdjustment(GtkAdjustment* adjustment);
    void StyleChanged();
    void Allocated(int width, int height);
    void Draw(cairo_t* cr);
    bool KeyPressed(const GdkEventKey& event);
    bool KeyReleased(const GdkEventKey& event);
    void ButtonPressed(const GdkEventButton& event);
    void PointerMoved(const GdkEventMotion& event);
    void ButtonReleased();
    void FocusChanged(bool focused);
    void Realized();
    void Unrealizing();
    void PopUpMenu(const GdkEvent* trigger);
    void DataDropped(GdkDragContext* context, int x, int y, GtkSelectionData* data, guint time);
    bool DragMoved(GdkDragContext* context, guint time) const;
    void DraggedTextAsked(GtkSelectionData* data) const;
    void DraggedTextMoved();

    // What the box asks of its platform.
    int XOf(std::size_t row, TextPosition place) const override;
    TextPosition PlaceAt(std::size_t row, int x) const override;
    std::size_t CharacterAt(std::size_t row, int x) const override;
    Extent CharacterExtent(std::size_t row, std::size_t index) const override;
    VisualStep StepVisually(TextPosition caret, bool right) const override;
    bool RunsRightToLeft(std::size_t row) const override;
    int ComposedCursorX(TextPosition caret, const Composition& composition) const override;
    void Redraw() override;
    void ViewChanged() override;
    void SelectionMoved() override;
    void TextChanged() override;
    bool TextChangedWhole() override;
    void ChangeTakenBack() override;
    void Tell(const AccessibleNews& news) override;
    void LimitReached() override {}
    void ChooseEmoji() override;
    void HidePointerWhileTyping() override;
    void PutOnClipboard(Clipboard clipboard, std::u16string_view text) override;

    // The children GTK's containers hand round: the view that opens the emoji chooser, while
    // there is one.
    void ForEachChild(GtkCallback callback, gpointer data) const;
    void ChildRemoved(GtkWidget* child);
    void Destroying();
    void RequestClipboardText(Clipboard clipboard, PasteTarget target) override;

private:
    std::u16string_view RowText(std::size_t row) const;
    // Where the row's shaped text starts, in Pango units from the text area's left edge.
    int RowOffset(PangoLayout* row) const;
    TextPosition RowPosition(std::size_t row, int byte, int trailing) const;
    void RestartBlinking(CaretBlink::Cause cause);
    static gboolean Blink(gpointer data);
    // The pointer over the text shows again once it moves.
    void ShowPointer();
    // GTK's own text view, given the caret's place, opens GTK's emoji chooser there.
    void MakeEmojiOpener();
    void PlaceEmojiOpener();
    static void EmojiPicked(GtkTextBuffer* buffer, GtkTextIter*, gchar* text, gint length,
                            gpointer data);

    // Clipboard text arrives: what would leave no memory for the refresh after it is refused.
    void Pasted(std::string_view utf8, PasteTarget target);
    void DragSelection(const GdkEventMotion& event);

    // The input method composes at the caret; its text shows there until it commits.
    void ConnectInputMethod();
    static void Committed(GtkIMContext*, gchar* text, gpointer data);
    static void PreeditChanged(GtkIMContext*, gpointer data);
    static gboolean SurroundingRetrieved(GtkIMContext*, gpointer data);
    static gboolean SurroundingDeleted(GtkIMContext*, gint offset, gint count, gpointer data);
    void PlaceInputMethod();
    void ShowMenu(const GdkEvent* trigger, bool canPaste);
    void AppendToMenu(GtkWidget* menu, const MenuItem& item);
    // The primary selection offers the selected text, as other programs expect.
    void ClaimPrimarySelection();
    static void ProvidePrimary(GtkClipboard*, GtkSelectionData* data, guint, gpointer widget);
    static void PrimaryTaken(GtkClipboard*, gpointer widget);
    void DrawRow(cairo_t* cr, const RowLook& look, GtkStyleContext* style);
    void DrawSelection(cairo_t* cr, const RowLook& look, PangoLayout* pango, double left,
                       GtkStyleContext* style);
    void DrawBlockCaret(cairo_t* cr, PangoLayout* pango, int byte, double left, double top,
                        GtkStyleContext* style) const;
    // The composed text inside the caret's row, underlined as the input method asks.
    void InsertComposition(PangoLayout* pango, std::size_t caretInRow) const;

    GtkWidget* widget_;
    TextBox box_;
    GObjectPtr<GtkAdjustment> adjustment_;
    // The font the layout's advances were measured in.
    std::unique_ptr<PangoFontDescription, PangoFontDescriptionFree> measuredFont_;
    double measuredResolution_ = 0;
    CaretBlink blink_;
    guint blinkTimer_ = 0;
    AtkObject* accessible_ = nullptr;
    GtkWidget* menu_ = nullptr;
    bool pointerHidden_ = false;
    GtkWidget* emojiOpener_ = nullptr;

    // Editing, once editable.
    TMemo* owner_ = nullptr;
    GObjectPtr<GtkIMContext> inputMethod_;
    std::unique_ptr<PangoAttrList, PangoAttrListUnref> compositionAttributes_;
    // A press inside the selection, which a move of the pointer makes a drag of it.
    bool pressedInSelection_ = false;
    double pressX_ = 0;
    double pressY_ = 0;
};
