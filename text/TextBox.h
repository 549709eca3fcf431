#pragma once

// The rules of a text box, written once: caret motion, selection by keys and pointer, the
// editing commands and their undo, the menu's items and their states, what an assistive tool
// and the program may do to it, what is in sight and how it scrolls, and what each row shows.
// A backend turns its platform's events into these calls, shapes and draws the rows as they are
// presented, and passes on what the box tells it (TextBoxPlatform); the profile says where the
// platforms' own boxes part.

#include "EditHistory.h"
#include "TextBoxPlatform.h"
#include "TextBoxProfile.h"
#include "TextEditing.h"
#include "TextLayout.h"
#include "TextSelection.h"
#include "TextUnits.h"
#include "Viewport.h"
#include "WordRule.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A point of the text area: x in layout units from its left edge, y in pixels from its top.
struct ViewPoint
{
    int x = 0;
    double y = 0;
};

// What a press of the primary button began.
enum class PointerPress
{
    Selecting,
    // Inside the selection, which moving the pointer far enough drags away.
    InSelection,
};

// Where a part of the text is scrolled to, as an assistive tool asks: the row of its start at
// the top of the view, the row of its end at the bottom, either row kept where it stands in
// the view with room for it whole, or the row of its start brought into sight as little as it
// takes.
enum class SightPlace
{
    StartAtTop,
    EndAtBottom,
    StartKept,
    EndKept,
    StartAnywhere,
};

// The letters of what goes into a box: as they come, or made capitals or small letters.
enum class LetterCase
{
    AsGiven,
    Upper,
    Lower,
};
// A platform's case mapping, which the text box does not carry.
using CaseMapping = std::function<std::u16string(std::u16string_view, LetterCase)>;

// Where a box that is given a new text stands: where it stood, as far as the new text reaches
// (Viewport::KeepPlace), or at the start, the caret there, as though the box were new.
enum class NewTextView
{
    KeepsPlace,
    FromStart,
};

struct MenuItem
{
    BoxCommand command;
    bool enabled;
};

// What a row shows, for the backend to draw as it is told.
struct RowLook
{
    std::size_t row = 0;
    // The row's characters, and where its top stands from the view's top.
    TextSpan text;
    double top = 0;
    // What of them shows selected; and whether the line break after them does, as room up to
    // the right edge.
    TextSpan selected;
    bool lineBreakSelected = false;
    // The composition stands at the caret in this row.
    bool composing = false;
    // Where the caret is drawn, when it is drawn in this row.
    std::optional<std::size_t> caret;
    // The caret is drawn as a block over the character after it: typing overwrites.
    bool blockCaret = false;
};

class TextBox
{
public:
    TextBox(const TextBoxProfile& profile, const WordRule& words, TextBoxPlatform& platform,
            GlyphAdvances::Measure measure, GlyphAdvances::MeasureMany measureMany = {});
    TextBox(const TextBox&) = delete;
    TextBox& operator=(const TextBox&) = delete;

    const TextBoxProfile& Profile() const { return profile_; }
    const WordRule& Words() const { return *words_; }
    const TextLayout& Layout() const { return layout_; }
    const TextSelection& Selection() const { return selection_; }
    const Viewport& View() const { return viewport_; }
    const std::u16string& Text() const { return layout_.Text(); }
    const Composition& Composed() const { return composition_; }
    // The units an assistive tool reads by, a page being the rows in sight.
    TextUnits Units() const;

    // The memo's settings.
    void SetEditable(bool editable);
    bool Editable() const { return editable_; }
    // Whether the Enter and Tab keys type into the box rather than go to the window.
    void SetWantReturns(bool want) { wantReturns_ = want; }
    void SetWantTabs(bool want) { wantTabs_ = want; }
    // A box that does not wrap breaks its rows at line breaks alone.
    void SetWordWrap(bool wordWrap);
    // A selection shows only while the box has the focus (or its menu is open).
    void SetHideSelection(bool hide);
    // The most code units that edits may leave in the box: what would pass it is cut to fit,
    // as the edit control cuts it. A new text set by the program is not limited.
    void SetLimit(std::size_t limit) { limit_ = limit; }
    std::size_t Limit() const { return limit_; }
    // Set by the user's edits, cleared by a new text.
    bool Modified() const { return modified_; }
    void SetModified(bool modified) { modified_ = modified; }
    bool CanUndo() const { return history_.CanUndo(); }
    void ForgetHistory() { history_.Clear(); }
    // Everything that goes in, typed, pasted or set, in the case given, as the platform maps it.
    void SetLetterCase(LetterCase letterCase, CaseMapping mapping);
    // Only digits may be typed; text from elsewhere still goes in whole.
    void SetDigitsOnly(bool digitsOnly) { digitsOnly_ = digitsOnly; }
    // A program's own rule for words, which then also says where rows may end; none for the
    // box's own. The rule must outlive its use.
    void SetWordRule(const WordRule* words);
    // Tab stops of the box's own, in the units of its profile (LayoutRules' TabStops): none for
    // the profile's, one for the distance between every two, more for the stops themselves.
    void SetTabStops(std::vector<int> stops);
    // Typing takes the place of what follows the caret.
    bool Overwriting() const { return overwrite_; }
    // Whether the caret shows; while it does not, the caret keys scroll the view.
    bool CaretVisible() const { return caretVisible_; }

    // The platform's geometry: a row's height in a new font, whose characters are measured
    // anew; the text area's width in layout units and its height in pixels.
    void SetFont(int rowHeight);
    void SetSize(int width, int height);
    void SetFocused(bool focused);
    bool Focused() const { return focused_; }
    // While the box's own menu is open it has the keyboard, yet what it acts on stays in sight.
    void SetMenuOpen(bool open);
    void SetCaretShown(bool shown);

    // The program's text: nothing changes when it is equal to the box's. Otherwise the caret
    // goes to the start, nothing is selected and the undo history is forgotten, as when a
    // program sets an edit control's text, and the view stands where view says. From the
    // start, an equal text still puts the caret and the view at the start.
    bool SetText(std::u16string text, NewTextView view = NewTextView::KeepsPlace);
    // The same for a text that writes itself, block by block, where the box keeps its text.
    bool SetText(const TextSource& text, NewTextView view = NewTextView::KeepsPlace);
    // A selection a program or an assistive tool asks for: within the text, and neither end
    // between a CR and its LF.
    void Select(std::size_t anchor, std::size_t caret);
    // An edit that is not the user's, by a program or an assistive tool: it cannot be undone,
    // ends the undo history, and goes in whole or not at all. Answers how many units went in.
    std::size_t EditAsTool(std::size_t start, std::size_t removed, std::u16string_view inserted);
    void CopyAsTool(TextSpan span);
    void CutAsTool(TextSpan span);
    void PasteAsTool(std::size_t at);
    // The selection replaced by a program: as the user's edit when it may be undone, otherwise
    // as a tool's, the caret after it either way.
    void ReplaceSelection(std::u16string_view inserted, bool undoable);

    // A key with its modifiers; false when the box does not take it.
    bool KeyPressed(BoxKey key, unsigned modifiers);
    // A character typed: a bound control character runs its command, text goes in.
    void CharacterTyped(char16_t character, unsigned modifiers);
    // Text typed or committed by an input method, replacing the selection, or in overwrite
    // mode what follows the caret in its paragraph.
    void Type(std::u16string_view text);
    // What the platform's emoji chooser gave: it goes in at the caret as the user's edit, what
    // is selected staying selected.
    void EmojiChosen(std::u16string_view emoji);
    // Another window took the primary selection.
    void PrimarySelectionTaken();
    bool CanRun(BoxCommand command, bool canPaste) const;
    void Run(BoxCommand command);
    std::vector<MenuItem> Menu(bool canPaste) const;
    // Where the keyboard opens the menu, when the profile opens it at the caret: the caret's
    // row, within the view.
    ViewPoint CaretMenuPoint() const;
    // The clipboard's text arrives for a paste the box asked for. It goes in whole or not at all
    // (TextBoxPlatform::TextChangedWhole): false when it was taken back.
    bool Paste(std::u16string_view text, PasteTarget target);

    // The primary button, pressed for the clicks-th time in a row.
    PointerPress PointerPressed(ViewPoint point, int clicks, unsigned modifiers);
    void PointerMoved(ViewPoint point);
    // Let go; a press inside the selection that dragged nothing puts the caret there.
    void PointerReleased();
    // The middle button pastes the primary selection where it falls, over the selection when
    // it falls inside it, unless the selection is the primary selection.
    void MiddleClicked(ViewPoint point);
    // While the button is held after a press that selects.
    bool Dragging() const { return dragging_; }

    // The selection, pressed on and moved far enough, is dragged as text.
    void SelectionDragStarted();
    std::u16string_view DraggedText() const;
    // The drop moves the dragged text rather than copying it: always within the box, and
    // elsewhere where the platform suggests it.
    bool DropMoves(bool fromHere, bool moveOffered, bool moveSuggested) const;
    // Text dropped at a point, moved within the box when it came from here with the move
    // action; false when the box does not take it, or took it back.
    bool Drop(std::u16string_view text, ViewPoint point, bool fromHere, bool moved);
    // Taken by another window with the move action: it goes from here.
    void DraggedTextMovedAway();

    // Scrolling asked for by the scroll bar, the wheel or a program.
    void ScrollToBarPosition(double position);
    void ScrollRows(long rows);
    void ScrollPage(bool down);
    void ScrollToEnd(bool end);
    void ShowCaret();
    void PutRowInSight(std::size_t row, bool atTop);
    void ScrollIntoSight(TextSpan span, SightPlace place);

    // The input method's composition, shown at the caret; an empty one ends it.
    void Compose(std::u16string text, std::size_t cursor);

    // What the pointer is over.
    TextPosition PlaceAt(ViewPoint point) const;
    std::size_t CharacterAt(ViewPoint point) const;
    // What a row in sight shows.
    RowLook Look(std::size_t row) const;
    // Where the caret stands, its composition's cursor included: its row's top in the view.
    ViewPoint CaretPoint() const;
    bool CaretInSight() const;
    // Where the character at index stands: its left edge, its width, its row's top, and its
    // height.
    struct Box
    {
        int x = 0;
        int width = 0;
        double top = 0;
        int height = 0;
    };
    Box CharacterBox(std::size_t index) const;
    // The parts of span in the rows in sight, one a row.
    std::vector<Box> VisibleParts(TextSpan span) const;
    // The character a screen reader's pointer review finds at a point, as GTK's view answers
    // ATK: the point held within the view, the character under it; before a row's text the
    // character before the row, beyond it the row's end; below the rows the text's last
    // character, or its end beyond the last row's text.
    std::size_t ReadingCharacterAt(ViewPoint point) const;
    // The line around the caret, at most reach units each way, as an input method asks for its
    // context.
    TextSpan AroundCaret(std::size_t reach) const;
    // What an input method deletes around the caret, counted in characters from it; the user's
    // edit.
    void DeleteAroundCaret(long offset, long count);

private:
    enum class DragUnit
    {
        Characters,
        Words,
        Rows,
    };
    // Where the pointer is over the text.
    struct PointerPlace
    {
        TextPosition caret;
        bool belowText = false;
    };

    bool Holds(BoxKind kind) const;
    const KeyBinding* BindingOf(BoxKey key, unsigned modifiers) const;
    bool Wanted(BoxCommand command) const;
    // A caret key's command: it moves the caret, or scrolls while the caret is hidden.
    void Move(BoxCommand command, BoxKey key, unsigned modifiers);
    void ScrollInsteadOfMoving(BoxCommand command, BoxKey key, unsigned modifiers);
    void MoveCaret(BoxKey key, unsigned modifiers);
    void MoveByParagraph(bool down, bool extend);
    void PageSideways(bool down, bool extend);
    void DeleteToParagraphEnd();
    void DeleteToParagraphStart();
    // Runs what does not change the text: false for any other command.
    bool RunWithoutEditing(BoxCommand command);
    // Typed text in place of the selection, or over the character after the caret.
    void TypeOver(std::u16string_view text);
    void Typed();
    void StepAcross(BoxKey key, bool shift);
    void PageMove(bool down, bool extend);
    void Restore(const EditGroup& edits);
    void DeleteBackward(bool byWord);
    void DeleteForward(bool byWord);
    void DeleteToRowEnd();
    void Copy();
    void Cut();
    bool PasteAt(std::u16string_view text, std::size_t at);
    // Text from elsewhere in place of removed units at start, which goes in whole or not at
    // all: as the user's action (the caret after it), or as a tool's, which ends the history.
    // Taken back, it leaves no trace: the text, the selection and the history as they were.
    enum class Recorded
    {
        AsAction,
        NotAtAll,
    };
    bool ReplaceWhole(std::size_t start, std::size_t removed, std::u16string_view inserted,
                      Recorded recorded = Recorded::AsAction);
    PointerPlace PointerAt(ViewPoint point) const;
    // The unit of the current drag at a place.
    TextSpan UnitAt(const PointerPlace& place) const;
    TextPosition ClickPlace(const PointerPlace& place) const;
    void StartDrag(const PointerPlace& place, int clicks, bool shift);
    void SelectUnits(std::size_t start, std::size_t end);
    // The user's edits, each one action to undo: the caret follows what was inserted.
    void Replace(std::size_t start, std::size_t removed, std::u16string_view inserted);
    // The same, the selection moving along with the text rather than going.
    void ReplaceKeepingSelection(std::size_t start, std::size_t removed,
                                 std::u16string_view inserted);
    void ReplaceSelection(std::u16string_view inserted);
    // What of inserted fits in place of removed units at start.
    std::u16string_view WithinLimit(std::size_t start, std::size_t removed,
                                    std::u16string_view inserted);
    // Inserted text in the box's letter case, kept in storage where it had to be changed.
    std::u16string_view Cased(std::u16string_view inserted, std::u16string& storage) const;
    void ShowStart();
    void Reset();
    // Where the view stood, and where its end was, before a new text.
    struct ViewBefore
    {
        double position;
        double last;
    };
    TextLayout::BeforeChange RemovalNews();
    bool NewTextTaken(const std::optional<TextChange>& change, ViewBefore before, NewTextView view);
    // After any move of the caret or the selection, or an edit.
    void Moved(bool showCaret = true);
    // After an edit: the view and screen readers follow, and then the owner.
    void Edited();
    void ShowEdit();
    void RowsChanged();
    void Scrolled(bool moved);
    void TellOfSelection();
    void Tell(AccessibleNews::Kind kind, TextSpan span = {});
    // Each part of an edit once it is in the text.
    void PartApplied(const TextChange& change);
    bool SelectionShown() const;

    const TextBoxProfile& profile_;
    const WordRule& ownWords_;
    const WordRule* words_;
    TextBoxPlatform& platform_;
    TextLayout layout_;
    TextSelection selection_;
    EditHistory history_;
    TextEditing editing_;
    Viewport viewport_;
    bool editable_ = false;
    bool wantReturns_ = true;
    bool wantTabs_ = false;
    bool wordWrap_ = true;
    bool hideSelection_ = true;
    bool modified_ = false;
    bool focused_ = false;
    bool menuOpen_ = false;
    bool caretShown_ = true;
    bool digitsOnly_ = false;
    LetterCase letterCase_ = LetterCase::AsGiven;
    CaseMapping caseMapping_;
    bool caretVisible_ = true;
    bool overwrite_ = false;
    std::size_t limit_;
    std::optional<int> width_;
    Composition composition_;
    // The caret and the selection (its anchor first) screen readers were last told of.
    std::size_t toldCaret_ = 0;
    TextSpan toldSelection_;

    DragUnit dragUnit_ = DragUnit::Characters;
    bool dragging_ = false;
    // The unit the drag started on, which the selection always keeps.
    TextSpan dragOrigin_;
    std::optional<TextPosition> pressedInSelection_;
    // The text dragged away, while it is dragged.
    TextSpan dragged_;
    bool movedWithin_ = false;
};
