#pragma once

// Where the platforms' own text boxes part, as data: the keys each box binds and the policies
// it follows. The rules themselves are written once, in TextBox; a profile only chooses.

#include "BoxKey.h"
#include "EditHistory.h"
#include "LayoutRules.h"
#include "TextSelection.h"
#include "Viewport.h"

#include <cstddef>
#include <cstdint>
#include <span>

// The modifiers of a chord, as bits.
enum KeyModifiers : unsigned
{
    NoModifiers = 0,
    ShiftHeld = 1,
    ControlHeld = 2,
    AltHeld = 4,
};

enum class BoxCommand : std::uint8_t
{
    // A caret key: Shift extends the selection; Ctrl goes by word, or to the text's ends.
    MoveCaret,
    SelectAll,
    Copy,
    Cut,
    Paste,
    Undo,
    Redo,
    // The selection goes; with nothing selected, what the command says.
    DeleteSelection,
    DeleteBackward,
    DeleteWordBackward,
    DeleteForward,
    DeleteWordForward,
    DeleteToRowEnd,
    // Cuts the selection, or deletes the character before the caret.
    CutOrDeleteBackward,
    InsertLineBreak,
    InsertTab,
    // In a read-only box: the caret to the start of the next row.
    NextRowStart,
    // A line between menu items.
    Separator,
    // Typing takes the place of the character after the caret, or goes in before it again.
    ToggleOverwrite,
    // The platform's emoji chooser, at the caret; what is picked goes in there.
    InsertEmoji,
    // Nothing selected, the caret where it was.
    SelectNone,
    // Caret keys, Shift extending the selection: to the next paragraph's end or the previous
    // one's start, and a page sideways, which in a box that cannot scroll sideways reaches the
    // paragraph's end or start.
    MoveByParagraph,
    PageSideways,
    // From the caret to its paragraph's end (its line break, where it stands there) or start,
    // whatever is selected.
    DeleteToParagraphEnd,
    DeleteToParagraphStart,
    // The caret hides and the caret keys scroll the view instead, or it shows again.
    ToggleCaretVisible,
};

// Which boxes a binding holds in.
enum class BoxKind : std::uint8_t
{
    Any,
    Editable,
    ReadOnly,
};

struct KeyBinding
{
    BoxKey key;
    // Exactly these are held, apart from the free ones, which may be held or not.
    unsigned modifiers;
    unsigned freeModifiers;
    BoxKind kind;
    BoxCommand command;
};

// A character that a platform delivers for a key (Ctrl+Z as U+001A on Windows), and what it does.
struct CharacterBinding
{
    char16_t character;
    // Bound only while Ctrl is not held.
    bool withoutControl;
    BoxKind kind;
    BoxCommand command;
};

struct MenuEntry
{
    BoxCommand command;
    BoxKind kind;
};

// What undo puts back, and where the caret goes after it.
enum class AfterUndo : std::uint8_t
{
    CaretAfterRestored,
    RestoredSelected,
};

struct TextBoxProfile
{
    std::span<const KeyBinding> keys;
    std::span<const CharacterBinding> characters;
    std::span<const MenuEntry> menu;
    LayoutRules layout;
    CaretSteps steps;
    // Ctrl+Left and Ctrl+Right stop at every row's ends.
    bool wordsWithinRows;
    UndoModel undo;
    AfterUndo afterUndo;
    // A third click takes the whole row, without its line break.
    bool tripleClickSelectsRow;
    // After a double or triple click, a drag extends by words or rows; otherwise by characters.
    bool dragExtendsByUnit;
    // A press inside the selection may drag it away.
    bool dragsSelection;
    // Up on the first row goes to the start of the text, Down on the last to its end.
    bool upDownReachTextEnds;
    // A page key scrolls the view a page, and the caret keeps its place in it; a page key that
    // cannot scroll any further goes to the start or the end.
    bool pageKeysScrollView;
    // Select all leaves the caret at the start and the view where it is, rather than the caret
    // at the end, in sight.
    bool selectAllKeepsView;
    // Select all is offered only while something is left unselected.
    bool selectAllOnlyWhenPartial;
    // A wrapped row has no caret place after its last character, where the caret would be the
    // next row's start: End and a click past the row stop before that character.
    bool wrappedRowEndsBeforeLastCharacter;
    // Shift+click keeps what is selected and reaches the click, wherever it falls; otherwise it
    // selects from the anchor to the click.
    bool shiftClickKeepsSelection;
    // A click below the last row goes to the end of the text, not to that row.
    bool clickBelowTextGoesToEnd;
    // A selected line break shows as its row selected up to the right edge; otherwise only the
    // selected characters show.
    bool selectedLineBreakFillsRow;
    // The selection stays hidden while a composition stands at the caret.
    bool compositionHidesSelection;
    // The box draws its caret with its rows, blinking; otherwise the system's caret is placed
    // over them, which blinks by itself.
    bool drawsCaret;
    // A selection a program or an assistive tool makes scrolls the caret into sight.
    bool setSelectionShowsCaret;
    // The program's text ends the undo history even when it equals the box's.
    bool equalTextEndsHistory;
    // Screen readers hear of the selection only when it changes (not of a caret moving with
    // nothing selected), rather than at every move of the caret.
    bool selectionNewsOnlyOnChange;
    // The keyboard opens the menu at the caret, rather than at the box's centre.
    bool menuAtCaret;
    // The most code units that edits may leave in a box that has not been given a limit.
    std::size_t defaultLimit;
    ScrollRules scroll;
    // Screen readers hear of the caret only when it has moved, rather than after every move or
    // edit.
    bool caretNewsOnlyOnMove;
    // An edit that replaces text is a deletion and then an insertion, as GTK's buffer makes it:
    // the caret and the selection follow each part (an insertion at the caret pushes it on),
    // and screen readers hear of each part with where the caret and the selection then stand.
    bool editsInTwoParts;
    // The LF of a CR LF stands with no height, as GTK's view measures a paragraph's end.
    bool lfAfterCrHasNoHeight;
    // Left and Right with a selection take one step from the caret, as with none, rather than
    // going to the selection's edge.
    bool stepsFromCaretOverSelection;
    // Without Shift, a caret key that moves by rows, words or paragraphs with something selected
    // starts from the selection's edge the way it goes, rather than from the caret.
    bool movesFromSelectionEdge;
    // The selection is the primary selection: it goes when another window takes that, and a
    // middle click inside it, which would paste it over itself, leaves it as it is.
    bool selectionIsPrimary;
    // Typing hides the pointer over the box until it moves.
    bool typingHidesPointer;
    // Ctrl+Backspace and Ctrl+Delete delete a word from the caret whatever is selected, which
    // stays selected, rather than deleting the selection.
    bool wordDeletionsKeepSelection;
    // What a double or triple click selects, and a drag after it, has the caret at its start
    // whichever way the drag goes, rather than where the pointer is.
    bool unitSelectionCaretAtStart;
};

// GtkTextView's keys and ways.
const TextBoxProfile& GtkTextViewProfile();
// The multi-line edit control's.
const TextBoxProfile& EditControlProfile();
