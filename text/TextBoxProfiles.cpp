/*
 * Builds the two constant sets of keys, characters, menu items and policies that a text box
 * consults wherever GtkTextView and the Windows edit control behave differently. Each key table is
 * put together at compile time from the box's own bindings followed by the caret keys common to
 * both. Two functions hand out the finished profiles by reference; their spans point into the
 * tables here and copy nothing. No state changes after a profile's first use, so any number of
 * boxes can share one. A change of behaviour for one platform is a change of value here, while the
 * code that acts on it stays in TextBox.
 */
#include "TextBoxProfile.h"

#include <algorithm>
#include <array>
#include <limits>

namespace
{

constexpr unsigned Shift = ShiftHeld;
constexpr unsigned Control = ControlHeld;
// Used mostly as a free mask: a binding that lists it holds with neither, one or both of Shift and
// Ctrl down. Alt is left out, so a chord with Alt matches only where AltHeld is added or required.
constexpr unsigned Either = ShiftHeld | ControlHeld;

// One binding stands for four chords of its key: plain, Shift, Ctrl and Ctrl+Shift. With Alt held
// it does not match.
constexpr KeyBinding CaretKey(BoxKey key)
{
    // The command names no direction and no modifiers, so whatever carries out MoveCaret has to be
    // given the key and the held modifiers as well.
    return {key, NoModifiers, Either, BoxKind::Any, BoxCommand::MoveCaret};
}

// The keys that move the caret, bound alike in every box, after a box's own, which may give
// some of their chords a meaning of its own.
template <std::size_t N> constexpr auto WithCaretKeys(const std::array<KeyBinding, N>& own)
{
    // Constexpr, so that its size can be part of the result's type below. A key added here is
    // bound in both profiles at once.
    constexpr std::array caretKeys{
        CaretKey(BoxKey::Left), CaretKey(BoxKey::Right),  CaretKey(BoxKey::Up),
        CaretKey(BoxKey::Down), CaretKey(BoxKey::PageUp), CaretKey(BoxKey::PageDown),
        CaretKey(BoxKey::Home), CaretKey(BoxKey::End),
    };
    // Sized for both parts, and the two copies below overwrite every element: the edit control's 7
    // own bindings and these 8 make 15, with nothing left blank at the end.
    std::array<KeyBinding, caretKeys.size() + N> all{};
    // A box's own bindings must stand in front, because some chords match twice. Ctrl+Up in GTK's
    // table fits both MoveByParagraph and the caret key Up, whose Ctrl is free; a search from the
    // front that stops at the first match finds the paragraph move. With the parts swapped, that
    // search would give MoveCaret instead.
    std::copy(own.begin(), own.end(), all.begin());
    // Starts at N, right behind the box's own: for the edit control, own bindings fill places 0 to
    // 6 and caret keys 7 to 14.
    std::copy(caretKeys.begin(), caretKeys.end(), all.begin() + N);
    return all;
}

// Modifiers are matched exactly, so the four Delete chords (plain, Ctrl, Shift, Ctrl+Shift) need
// an entry each and cannot shadow one another. Backspace lets Shift be free instead, yet
// Ctrl+Shift+Backspace stays apart, since plain Backspace does not allow Ctrl. Shift+Delete and
// Ctrl+X appear twice, once for each kind of box, so just one of each pair holds in a given box.
// At namespace scope the array lasts as long as the program, which the profile's span relies on.
constexpr auto GtkKeys = WithCaretKeys(std::array{
    KeyBinding{BoxKey::Enter, NoModifiers, Either | AltHeld, BoxKind::Editable,
               BoxCommand::InsertLineBreak},
    KeyBinding{BoxKey::Tab, NoModifiers, NoModifiers, BoxKind::Editable, BoxCommand::InsertTab},
    KeyBinding{BoxKey::Backspace, NoModifiers, Shift, BoxKind::Editable,
               BoxCommand::DeleteBackward},
    KeyBinding{BoxKey::Backspace, Control, NoModifiers, BoxKind::Editable,
               BoxCommand::DeleteWordBackward},
    KeyBinding{BoxKey::Delete, NoModifiers, NoModifiers, BoxKind::Editable,
               BoxCommand::DeleteForward},
    KeyBinding{BoxKey::Delete, Control, NoModifiers, BoxKind::Editable,
               BoxCommand::DeleteWordForward},
    KeyBinding{BoxKey::Delete, Shift, NoModifiers, BoxKind::Editable, BoxCommand::Cut},
    KeyBinding{BoxKey::X, Control, NoModifiers, BoxKind::Editable, BoxCommand::Cut},
    // Cutting from a box that cannot be edited copies.
    KeyBinding{BoxKey::Delete, Shift, NoModifiers, BoxKind::ReadOnly, BoxCommand::Copy},
    KeyBinding{BoxKey::X, Control, NoModifiers, BoxKind::ReadOnly, BoxCommand::Copy},
    KeyBinding{BoxKey::Insert, Shift, NoModifiers, BoxKind::Editable, BoxCommand::Paste},
    KeyBinding{BoxKey::V, Control, NoModifiers, BoxKind::Editable, BoxCommand::Paste},
    KeyBinding{BoxKey::Z, Control, NoModifiers, BoxKind::Editable, BoxCommand::Undo},
    KeyBinding{BoxKey::Z, Control | Shift, NoModifiers, BoxKind::Editable, BoxCommand::Redo},
    KeyBinding{BoxKey::Y, Control, NoModifiers, BoxKind::Editable, BoxCommand::Redo},
    KeyBinding{BoxKey::A, Control, NoModifiers, BoxKind::Any, BoxCommand::SelectAll},
    KeyBinding{BoxKey::C, Control, NoModifiers, BoxKind::Any, BoxCommand::Copy},
    KeyBinding{BoxKey::Insert, Control, NoModifiers, BoxKind::Any, BoxCommand::Copy},
    KeyBinding{BoxKey::Insert, NoModifiers, NoModifiers, BoxKind::Any, BoxCommand::ToggleOverwrite},
    KeyBinding{BoxKey::Period, Control, NoModifiers, BoxKind::Any, BoxCommand::InsertEmoji},
    KeyBinding{BoxKey::Semicolon, Control, NoModifiers, BoxKind::Any, BoxCommand::InsertEmoji},
    KeyBinding{BoxKey::Slash, Control, NoModifiers, BoxKind::Any, BoxCommand::SelectAll},
    KeyBinding{BoxKey::A, Control | Shift, NoModifiers, BoxKind::Any, BoxCommand::SelectNone},
    KeyBinding{BoxKey::Backslash, Control, NoModifiers, BoxKind::Any, BoxCommand::SelectNone},
    KeyBinding{BoxKey::Up, Control, Shift, BoxKind::Any, BoxCommand::MoveByParagraph},
    KeyBinding{BoxKey::Down, Control, Shift, BoxKind::Any, BoxCommand::MoveByParagraph},
    KeyBinding{BoxKey::PageUp, Control, Shift, BoxKind::Any, BoxCommand::PageSideways},
    KeyBinding{BoxKey::PageDown, Control, Shift, BoxKind::Any, BoxCommand::PageSideways},
    KeyBinding{BoxKey::Delete, Control | Shift, NoModifiers, BoxKind::Editable,
               BoxCommand::DeleteToParagraphEnd},
    KeyBinding{BoxKey::Backspace, Control | Shift, NoModifiers, BoxKind::Editable,
               BoxCommand::DeleteToParagraphStart},
    KeyBinding{BoxKey::F7, NoModifiers, NoModifiers, BoxKind::Any, BoxCommand::ToggleCaretVisible},
});

// Every item in every box, greyed where it cannot be done; the editable box's menu has undo and
// redo before GTK's own items.
constexpr std::array GtkMenu{
    MenuEntry{BoxCommand::Undo, BoxKind::Editable},
    MenuEntry{BoxCommand::Redo, BoxKind::Editable},
    MenuEntry{BoxCommand::Separator, BoxKind::Editable},
    MenuEntry{BoxCommand::Cut, BoxKind::Any},
    MenuEntry{BoxCommand::Copy, BoxKind::Any},
    MenuEntry{BoxCommand::Paste, BoxKind::Any},
    MenuEntry{BoxCommand::DeleteSelection, BoxKind::Any},
    MenuEntry{BoxCommand::Separator, BoxKind::Any},
    MenuEntry{BoxCommand::SelectAll, BoxKind::Any},
    MenuEntry{BoxCommand::InsertEmoji, BoxKind::Any},
};

// The edit control takes the keys that edit on WM_KEYDOWN, and the rest as the characters
// they type.
constexpr auto EditControlKeys = WithCaretKeys(std::array{
    KeyBinding{BoxKey::Delete, NoModifiers, NoModifiers, BoxKind::Editable,
               BoxCommand::DeleteForward},
    KeyBinding{BoxKey::Delete, Control, NoModifiers, BoxKind::Editable, BoxCommand::DeleteToRowEnd},
    KeyBinding{BoxKey::Delete, Shift, NoModifiers, BoxKind::Editable,
               BoxCommand::CutOrDeleteBackward},
    KeyBinding{BoxKey::Insert, Shift, NoModifiers, BoxKind::Editable, BoxCommand::Paste},
    KeyBinding{BoxKey::Insert, Control, NoModifiers, BoxKind::Any, BoxCommand::Copy},
    KeyBinding{BoxKey::A, Control, NoModifiers, BoxKind::Any, BoxCommand::SelectAll},
    KeyBinding{BoxKey::Backspace, AltHeld, NoModifiers, BoxKind::Editable, BoxCommand::Undo},
});

// Ctrl+Backspace types DEL, which does nothing, as other control characters bound to nothing.
constexpr std::array EditControlCharacters{
    CharacterBinding{u'\b', true, BoxKind::Editable, BoxCommand::DeleteBackward},
    CharacterBinding{u'\r', false, BoxKind::Editable, BoxCommand::InsertLineBreak},
    CharacterBinding{u'\n', false, BoxKind::Editable, BoxCommand::InsertLineBreak},
    CharacterBinding{u'\r', false, BoxKind::ReadOnly, BoxCommand::NextRowStart},
    CharacterBinding{u'\n', false, BoxKind::ReadOnly, BoxCommand::NextRowStart},
    CharacterBinding{u'\t', false, BoxKind::Editable, BoxCommand::InsertTab},
    CharacterBinding{u'\x03', false, BoxKind::Any, BoxCommand::Copy},
    CharacterBinding{u'\x16', false, BoxKind::Editable, BoxCommand::Paste},
    CharacterBinding{u'\x18', false, BoxKind::Editable, BoxCommand::Cut},
    CharacterBinding{u'\x1A', false, BoxKind::Editable, BoxCommand::Undo},
};

// Every item in every box, greyed where it cannot be done.
constexpr std::array EditControlMenu{
    MenuEntry{BoxCommand::Undo, BoxKind::Any},
    MenuEntry{BoxCommand::Separator, BoxKind::Any},
    MenuEntry{BoxCommand::Cut, BoxKind::Any},
    MenuEntry{BoxCommand::Copy, BoxKind::Any},
    MenuEntry{BoxCommand::Paste, BoxKind::Any},
    MenuEntry{BoxCommand::DeleteSelection, BoxKind::Any},
    MenuEntry{BoxCommand::Separator, BoxKind::Any},
    MenuEntry{BoxCommand::SelectAll, BoxKind::Any},
};

} // namespace

// How some of these policies come out in TextBox: with 5 to 9 selected, Shift+click at 2 selects 2
// to 9, as the far edge is kept. A double click on a word at 4 to 9 leaves the caret at 4. A click
// past the end of a wrapped row covering 10 to 20 puts the caret at the boundary before 20, so at
// 19 if the last character is one code unit.
const TextBoxProfile& GtkTextViewProfile()
{
    // Made on the first call and kept until the program ends, so a box may hold on to the
    // reference. The initialisers have to follow the order in which TextBoxProfile declares its
    // fields. A policy left out would compile and quietly be false, so a new field needs a value
    // in both profiles. The character table is empty because Enter, Tab and Backspace are bound as
    // keys here.
    static const TextBoxProfile profile{
        .keys = GtkKeys,
        .characters = {},
        .menu = GtkMenu,
        .layout = {.lineBreaks = {.bareCarriageReturn = true,
                                  .separators = true,
                                  .doubledCarriageReturn = false},
                   .tabStops = {.unit = TabStops::Unit::Space, .count = 8},
                   .spacesHangPastWidth = false,
                   .longWordsLeaveTheLastCharacter = false},
        .steps = CaretSteps::Characters,
        .wordsWithinRows = false,
        .undo = UndoModel::Actions,
        .afterUndo = AfterUndo::CaretAfterRestored,
        .tripleClickSelectsRow = true,
        .dragExtendsByUnit = true,
        .dragsSelection = true,
        .upDownReachTextEnds = true,
        .pageKeysScrollView = true,
        .selectAllKeepsView = true,
        .selectAllOnlyWhenPartial = false,
        .wrappedRowEndsBeforeLastCharacter = true,
        .shiftClickKeepsSelection = true,
        .clickBelowTextGoesToEnd = true,
        .selectedLineBreakFillsRow = true,
        .compositionHidesSelection = false,
        .drawsCaret = true,
        .setSelectionShowsCaret = true,
        .equalTextEndsHistory = false,
        .selectionNewsOnlyOnChange = true,
        .menuAtCaret = true,
        .defaultLimit = std::numeric_limits<std::size_t>::max(),
        // As GTK's view: a page is nine tenths of the view, a step a tenth.
        .scroll = {.wholeRows = false, .pageShare = 0.9, .stepShare = 0.1},
        .caretNewsOnlyOnMove = true,
        .editsInTwoParts = true,
        .lfAfterCrHasNoHeight = true,
        .stepsFromCaretOverSelection = false,
        .movesFromSelectionEdge = true,
        .selectionIsPrimary = true,
        .typingHidesPointer = true,
        .wordDeletionsKeepSelection = true,
        .unitSelectionCaretAtStart = true,
    };
    return profile;
}

// The same gestures come out differently here: with the anchor at 5 and the caret at 9,
// Shift+click at 2 selects 2 to 5. After a double click on a word at 4 to 9, a drag to 6 goes by
// characters from the anchor and leaves 4 to 6 selected. A third click changes nothing, so the
// word stays selected, and a press inside the selection starts a new one at once.
const TextBoxProfile& EditControlProfile()
{
    // Enter, Tab and plain Backspace are found in the character table, not among the keys; binding
    // them in both would give one key press two chances to act. Alt+Backspace and the Delete and
    // Insert chords are keys only. The scroll rules name no step share, which therefore keeps
    // whatever default ScrollRules gives it.
    static const TextBoxProfile profile{
        .keys = EditControlKeys,
        .characters = EditControlCharacters,
        .menu = EditControlMenu,
        .layout = {.lineBreaks = {.bareCarriageReturn = false,
                                  .separators = false,
                                  .doubledCarriageReturn = true},
                   .tabStops = {.unit = TabStops::Unit::DialogUnit, .count = 32},
                   .spacesHangPastWidth = false,
                   .longWordsLeaveTheLastCharacter = true},
        .steps = CaretSteps::CodePoints,
        .wordsWithinRows = true,
        .undo = UndoModel::LastRun,
        .afterUndo = AfterUndo::RestoredSelected,
        .tripleClickSelectsRow = false,
        .dragExtendsByUnit = false,
        .dragsSelection = false,
        .upDownReachTextEnds = false,
        .pageKeysScrollView = false,
        .selectAllKeepsView = false,
        .selectAllOnlyWhenPartial = true,
        .wrappedRowEndsBeforeLastCharacter = false,
        .shiftClickKeepsSelection = false,
        .clickBelowTextGoesToEnd = false,
        .selectedLineBreakFillsRow = false,
        .compositionHidesSelection = true,
        .drawsCaret = false,
        .setSelectionShowsCaret = false,
        .equalTextEndsHistory = true,
        .selectionNewsOnlyOnChange = false,
        .menuAtCaret = false,
        // As Wine's edit control answers it; Windows documents 32,767.
        .defaultLimit = 30'000,
        .scroll = {.wholeRows = true, .pageShare = 1.0},
        .caretNewsOnlyOnMove = false,
        .editsInTwoParts = false,
        .lfAfterCrHasNoHeight = false,
        .stepsFromCaretOverSelection = true,
        .movesFromSelectionEdge = false,
        .selectionIsPrimary = false,
        // Windows hides the pointer while typing itself, where the user asks it to.
        .typingHidesPointer = false,
        .wordDeletionsKeepSelection = false,
        .unitSelectionCaretAtStart = false,
    };
    return profile;
}
