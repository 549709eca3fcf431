#pragma once

// The rules of a text box, written once: caret motion, selection by keys and pointer, the
// editing commands and their undo, the menu's items and their states. A backend's view turns
// its platform's events into these calls and draws what results; the profile says where the
// platforms' own boxes part.

#include "EditHistory.h"
#include "TextBoxProfile.h"
#include "TextEditing.h"
#include "TextLayout.h"
#include "TextSelection.h"
#include "WordRule.h"

#include <cstddef>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

// What the controller asks of the backend's view.
class TextBoxHost
{
public:
    // How the view follows a move of the caret or selection.
    enum class View
    {
        ShowCaret,
        Stay,
    };

    virtual void SelectionMoved(View view) = 0;
    // After an edit: the text changed, and the caret or selection moved with it.
    virtual void Edited() = 0;
    // After an edit of text from elsewhere (a paste, a drop, an assistive tool's write), which
    // goes in whole, with all that the box's owner does on a change, or not at all: false when
    // the owner could not take it in. The box then takes the edit back and calls TakenBack.
    virtual bool EditedWhole()
    {
        Edited();
        return true;
    }
    // The text and the selection are again what they were before the edit EditedWhole refused.
    virtual void TakenBack() {}
    // A screen reader hears of what goes while it still stands, and of what came once it does.
    virtual void Removing(std::size_t start, std::size_t removed) = 0;
    virtual void Inserted(const TextChange& change) = 0;
    virtual void PutOnClipboard(std::u16string_view text) const = 0;
    // The clipboard's text arrives through TextBox::Paste, at once or later.
    virtual void RequestClipboardText() = 0;
    // Rows a page key moves the caret, and the view scrolled a page down or up: false when it
    // cannot scroll that way at all.
    virtual long PageRows() const = 0;
    virtual bool ScrollPage(bool down) = 0;
    // The caret one character to the right or left as its row is drawn; nothing where it
    // leaves the row, or where the text's order is the row's, and the step goes by the text:
    // forward when forward.
    struct VisualStep
    {
        std::optional<TextPosition> place;
        bool forward;
    };
    virtual VisualStep StepVisually(TextPosition caret, bool right) const = 0;
    virtual bool RunsRightToLeft(std::size_t row) const = 0;
    // An edit was cut short or refused at the box's limit; only a box given one hears of it.
    virtual void LimitReached() {}

protected:
    ~TextBoxHost() = default;
};

// Where the pointer is over the text.
struct PointerPlace
{
    // The caret place nearest the pointer.
    TextPosition caret;
    // The character under the pointer.
    std::size_t character = 0;
    bool belowText = false;
};

// What a press of the primary button began.
enum class PointerPress
{
    Selecting,
    // Inside the selection, which moving the pointer far enough drags away.
    InSelection,
};

struct MenuItem
{
    BoxCommand command;
    bool enabled;
};

class TextBox
{
public:
    TextBox(const TextBoxProfile& profile, const WordRule& words, TextBoxHost& host,
            GlyphAdvances::Measure measure, GlyphAdvances::MeasureMany measureMany = {});
    TextBox(const TextBox&) = delete;
    TextBox& operator=(const TextBox&) = delete;

    const TextBoxProfile& Profile() const { return profile_; }
    const WordRule& Words() const { return words_; }
    TextLayout& Layout() { return layout_; }
    const TextLayout& Layout() const { return layout_; }
    TextSelection& Selection() { return selection_; }
    const TextSelection& Selection() const { return selection_; }
    EditHistory& History() { return history_; }
    const EditHistory& History() const { return history_; }
    const std::u16string& Text() const { return layout_.Text(); }

    void SetEditable(bool editable) { editable_ = editable; }
    bool Editable() const { return editable_; }
    // Whether the Enter and Tab keys type into the box rather than go to the window.
    void SetWantReturns(bool want) { wantReturns_ = want; }
    void SetWantTabs(bool want) { wantTabs_ = want; }
    // The most code units that edits may leave in the box: what would pass it is cut to fit,
    // as the edit control cuts it. A new text set by the program is not limited.
    void SetLimit(std::size_t limit) { limit_ = limit; }
    std::size_t Limit() const { return limit_; }

    // A key with its modifiers; false when the box does not take it.
    bool KeyPressed(BoxKey key, unsigned modifiers);
    // A character typed: a bound control character runs its command, text goes in.
    void CharacterTyped(char16_t character, unsigned modifiers);
    // Text typed or committed by an input method, replacing the selection.
    void Type(std::u16string_view text);
    bool CanRun(BoxCommand command, bool canPaste) const;
    void Run(BoxCommand command);
    // The clipboard's text, asked for by Paste: at the selection, or at a place (a middle
    // click's), where the selection and caret stay as they were and move along. It goes in
    // whole or not at all (see TextBoxHost::EditedWhole): false when it was taken back.
    bool Paste(std::u16string_view text, std::optional<std::size_t> at = std::nullopt);
    std::vector<MenuItem> Menu(bool canPaste) const;

    // The primary button, pressed for the clicks-th time in a row.
    PointerPress PointerPressed(const PointerPlace& place, int clicks, unsigned modifiers);
    void PointerMoved(const PointerPlace& place);
    // Let go; a press inside the selection that dragged nothing puts the caret there.
    void PointerReleased();
    // While the button is held after a press that selects.
    bool Dragging() const { return dragging_; }
    // The press inside the selection became a drag of it.
    void SelectionDragStarted() { pressedInSelection_.reset(); }

    // The user's edits, each one action to undo: the caret follows what was inserted.
    void Replace(std::size_t start, std::size_t removed, std::u16string_view inserted);
    void ReplaceSelection(std::u16string_view inserted);
    // Text from elsewhere (a drop) in place of [start, start + removed), as one action that goes
    // in whole or not at all: false when it was taken back.
    bool ReplaceWhole(std::size_t start, std::size_t removed, std::u16string_view inserted);
    // An edit that is not the user's, by a program or an assistive tool: it cannot be undone
    // and ends the undo history; it goes in whole or not at all. Answers how many units went in.
    std::size_t EditAsTool(std::size_t start, std::size_t removed, std::u16string_view inserted);
    // A new text set by the program: the caret at the start, nothing selected, no history.
    void Reset();

private:
    enum class DragUnit
    {
        Characters,
        Words,
        Rows,
    };

    const KeyBinding* BindingOf(BoxKey key, unsigned modifiers) const;
    bool Holds(BoxKind kind) const;
    void MoveCaret(BoxKey key, unsigned modifiers);
    void PageMove(bool down, bool extend);
    void Restore(const EditGroup& edits);
    void DeleteBackward(bool byWord);
    void DeleteForward(bool byWord);
    void Copy();
    void Cut();
    // The unit of the current drag at a place: [start, end).
    std::pair<std::size_t, std::size_t> UnitAt(const PointerPlace& place) const;
    TextPosition ClickPlace(const PointerPlace& place) const;
    void Moved(TextBoxHost::View view = TextBoxHost::View::ShowCaret);
    enum class Recorded
    {
        AsAction,
        // An edit of a tool's, which ends the history.
        NotAtAll,
    };
    bool ApplyWhole(std::size_t start, std::size_t removed, std::u16string_view inserted,
                    Recorded recorded);
    // What of inserted fits in place of removed units at start.
    std::u16string_view WithinLimit(std::size_t start, std::size_t removed,
                                    std::u16string_view inserted);

    const TextBoxProfile& profile_;
    const WordRule& words_;
    TextBoxHost& host_;
    TextLayout layout_;
    TextSelection selection_;
    EditHistory history_;
    TextEditing editing_;
    bool editable_ = false;
    bool wantReturns_ = true;
    bool wantTabs_ = false;
    std::size_t limit_ = std::numeric_limits<std::size_t>::max();

    DragUnit dragUnit_ = DragUnit::Characters;
    bool dragging_ = false;
    // The unit the drag started on, which the selection always keeps.
    std::pair<std::size_t, std::size_t> dragOrigin_;
    std::optional<TextPosition> pressedInSelection_;
};
