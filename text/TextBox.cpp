// The box's keys, characters and editing commands, its menu, and the clipboard's text.

#include "TextBox.h"

#include "CharacterClasses.h"
#include "Surrogates.h"

#include <algorithm>
#include <iterator>

// The callbacks capture this, so they go on calling the box built here: it must stay where it is,
// neither copied nor moved. words_ points at the rule given, which has to outlive its use by the
// box.
TextBox::TextBox(const TextBoxProfile& profile, const WordRule& words, TextBoxPlatform& platform,
                 GlyphAdvances::Measure measure, GlyphAdvances::MeasureMany measureMany)
    : profile_(profile), ownWords_(words), words_(&words), platform_(platform),
      layout_(profile.layout, std::move(measure), std::move(measureMany)),
      selection_(words, profile.steps, profile.wordsWithinRows), history_(profile.undo),
      editing_(
          layout_, selection_, history_, [this](const TextChange& change) { PartApplied(change); },
          [this](std::size_t start, std::size_t removed) {
              Tell(AccessibleNews::Kind::Removing, {start, start + removed});
          },
          profile.editsInTwoParts),
      viewport_(profile.scroll), limit_(profile.defaultLimit)
{
}

bool TextBox::Holds(BoxKind kind) const
{
    // An entry for Any holds in both sorts of box; for the others, being for an editable box must
    // agree with editable_.
    return kind == BoxKind::Any || (kind == BoxKind::Editable) == editable_;
}

const KeyBinding* TextBox::BindingOf(BoxKey key, unsigned modifiers) const
{
    // The first match wins, so the order of the profile's keys counts. Free modifiers are masked
    // out of those held before comparing: with Shift free and Control required, Control+Shift
    // matches as Control alone does. A modifier both free and required would match nothing.
    for (const KeyBinding& binding : profile_.keys)
        if (binding.key == key && (modifiers & ~binding.freeModifiers) == binding.modifiers &&
            Holds(binding.kind))
            return &binding;
    return nullptr;
}

// Enter and Tab go to the window where the box does not want them.
bool TextBox::Wanted(BoxCommand command) const
{
    return (command != BoxCommand::InsertLineBreak || wantReturns_) &&
           (command != BoxCommand::InsertTab || wantTabs_);
}

namespace
{

// These commands need the key and the modifiers to know where to go, so KeyPressed gives them to
// Move. Run receives neither, and would count them as done without moving the caret.
bool IsCaretKeyCommand(BoxCommand command)
{
    return command == BoxCommand::MoveCaret || command == BoxCommand::MoveByParagraph ||
           command == BoxCommand::PageSideways;
}

} // namespace

// False means the key is not for this box. A bound and wanted key is true even when its command
// finds nothing to do, such as a paste into a box that is not editable.
bool TextBox::KeyPressed(BoxKey key, unsigned modifiers)
{
    const KeyBinding* binding = BindingOf(key, modifiers);
    if (binding == nullptr || !Wanted(binding->command))
        return false;
    if (IsCaretKeyCommand(binding->command))
        Move(binding->command, key, modifiers);
    else
        Run(binding->command);
    if (binding->command == BoxCommand::InsertLineBreak ||
        binding->command == BoxCommand::InsertTab)
        Typed();
    return true;
}

void TextBox::CharacterTyped(char16_t character, unsigned modifiers)
{
    // The profile's characters come before the test for control characters below, so that a
    // control character can be bound to a command. A binding marked withoutControl is passed over
    // while Control is held.
    for (const CharacterBinding& binding : profile_.characters)
        if (binding.character == character && Holds(binding.kind) &&
            !(binding.withoutControl && (modifiers & ControlHeld) != 0))
            return Run(binding.command);
    // Other control characters are keys handled as such, or nothing at all. Half of a
    // surrogate pair goes in at once, as the edit control takes it: the other half, typed
    // next, makes the pair.
    if (IsControlCharacter(character) || !editable_ || (digitsOnly_ && !IsDecimalDigit(character)))
        return;
    TypeOver({&character, 1});
    Typed();
}

void TextBox::Type(std::u16string_view text)
{
    if (!editable_)
        return;
    // text becomes a view of this string, so it is declared outside the block: inside, it would be
    // gone before TypeOver reads it.
    std::u16string digits;
    if (digitsOnly_)
    {
        std::copy_if(text.begin(), text.end(), std::back_inserter(digits), IsDecimalDigit);
        text = digits;
    }
    // With digits only, 1a2 goes in as 12, while ab leaves nothing and TypeOver is not called.
    if (!text.empty())
        TypeOver(text);
    Typed();
}

// The cases are tried in order: page keys that scroll the view, Up and Down on an edge row, single
// steps Left and Right, and then the selection's own handling of the key. Whichever moved the
// caret, Moved follows once.
void TextBox::MoveCaret(BoxKey key, unsigned modifiers)
{
    const bool shift = (modifiers & ShiftHeld) != 0;
    const bool control = (modifiers & ControlHeld) != 0;
    const std::size_t row = layout_.RowOf(selection_.Caret());
    const bool down = key == BoxKey::Down || key == BoxKey::PageDown;
    // For keys other than Up this tells whether the caret is on the last row; it is used for Up
    // and Down alone.
    const bool atEdgeRow = key == BoxKey::Up ? row == 0 : row + 1 == layout_.RowCount();
    if ((key == BoxKey::PageUp || key == BoxKey::PageDown) && profile_.pageKeysScrollView)
        PageMove(down, shift);
    else if ((key == BoxKey::Up || key == BoxKey::Down) && atEdgeRow &&
             profile_.upDownReachTextEnds)
        down ? selection_.TextEnd(layout_, shift) : selection_.TextStart(shift);
    else if ((key == BoxKey::Left || key == BoxKey::Right) && !control &&
             (shift || selection_.Empty() || profile_.stepsFromCaretOverSelection))
    {
        // Moving to the caret's own place without extending drops the selection, so that the step
        // starts from the caret and not from an edge of the selection.
        if (!shift)
            selection_.MoveTo(selection_.Caret(), false);
        StepAcross(key, shift);
    }
    else
    {
        // Words are passed the way they are drawn: in a row of right-to-left text, Ctrl+Right
        // goes back in the text.
        BoxKey caretKey = key;
        if (control && (key == BoxKey::Left || key == BoxKey::Right) &&
            platform_.RunsRightToLeft(row))
            caretKey = key == BoxKey::Left ? BoxKey::Right : BoxKey::Left;
        // Left and Right without Shift over a selection also come here, unless the profile steps
        // from the caret.
        selection_.Press(layout_, caretKey, shift, control, viewport_.PageRows());
        if (key == BoxKey::End && !control)
            selection_.MoveTo(ClickPlace({selection_.Caret(), false}), shift);
    }
    Moved();
}

// One character across the row as it is drawn, or along the text where it leaves the row.
void TextBox::StepAcross(BoxKey key, bool shift)
{
    const RowShaping::VisualStep step =
        platform_.StepVisually(selection_.Caret(), key == BoxKey::Right);
    // When the row has no further place, the step's own direction decides and not the key: in
    // right-to-left text the key Right can mean going back.
    if (step.place)
        selection_.MoveTo(*step.place, shift);
    else if (step.forward)
        selection_.Right(layout_, shift, false);
    else
        selection_.Left(layout_, shift, false);
}

// The view moves a page and the caret keeps its place in it; a view that cannot move any
// further sends the caret to the text's start or end.
void TextBox::PageMove(bool down, bool extend)
{
    const long rows = viewport_.PageRows();
    if (!viewport_.ScrollPage(down))
        return down ? selection_.TextEnd(layout_, extend) : selection_.TextStart(extend);
    Scrolled(true);
    // A negative count goes up: a page of 20 rows up asks for -20. The count was read before the
    // view scrolled.
    selection_.Down(layout_, down ? rows : -rows, extend);
}

// Menu takes each entry's state from here. Run makes its own tests, since keys reach it without
// asking this. Whether the clipboard holds text to paste is the caller's knowledge, passed in as
// canPaste.
bool TextBox::CanRun(BoxCommand command, bool canPaste) const
{
    const bool selected = !selection_.Empty();
    switch (command)
    {
    case BoxCommand::Undo:
        return editable_ && history_.CanUndo();
    case BoxCommand::Redo:
        return editable_ && history_.CanRedo();
    case BoxCommand::Cut:
    case BoxCommand::DeleteSelection:
        return editable_ && selected;
    case BoxCommand::Copy:
        return selected;
    case BoxCommand::Paste:
        return editable_ && canPaste;
    case BoxCommand::InsertEmoji:
        return editable_;
    case BoxCommand::SelectAll:
        // An empty text has nothing to select. With selectAllOnlyWhenPartial, a selection that
        // already runs from 0 to the text's size turns the command off too.
        return !Text().empty() && !(profile_.selectAllOnlyWhenPartial && selection_.Start() == 0 &&
                                    selection_.End() == Text().size());
    case BoxCommand::Separator:
        return false;
    default:
        return true;
    }
}

// Entries meant for the other sort of box are left out; those that hold but cannot run now stay in
// the list, with false.
std::vector<MenuItem> TextBox::Menu(bool canPaste) const
{
    std::vector<MenuItem> items;
    for (const MenuEntry& entry : profile_.menu)
        if (Holds(entry.kind))
            items.push_back({entry.command, CanRun(entry.command, canPaste)});
    return items;
}

void TextBox::Run(BoxCommand command)
{
    // A cut asked of a box that cannot be edited copies, as both platforms' boxes do.
    if (command == BoxCommand::Cut && !editable_)
        return Copy();
    // The order lets a box that is not editable still copy and select: RunWithoutEditing has its
    // turn before editable_ is tested, so the switch below is reached in an editable box alone.
    if (!Wanted(command) || RunWithoutEditing(command) || !editable_)
        return;
    switch (command)
    {
    case BoxCommand::Cut:
        return Cut();
    case BoxCommand::Paste:
        // This only asks for the text; it goes in when Paste is called with it.
        return platform_.RequestClipboardText(Clipboard::Standard, {});
    case BoxCommand::Undo:
        return Restore(history_.Undo());
    case BoxCommand::Redo:
        return Restore(history_.Redo());
    case BoxCommand::DeleteSelection:
        if (!selection_.Empty())
            ReplaceSelection({});
        return;
    case BoxCommand::DeleteBackward:
        return DeleteBackward(false);
    case BoxCommand::DeleteWordBackward:
        return DeleteBackward(true);
    case BoxCommand::DeleteForward:
        return DeleteForward(false);
    case BoxCommand::DeleteWordForward:
        return DeleteForward(true);
    case BoxCommand::DeleteToRowEnd:
        return DeleteToRowEnd();
    case BoxCommand::DeleteToParagraphEnd:
        return DeleteToParagraphEnd();
    case BoxCommand::DeleteToParagraphStart:
        return DeleteToParagraphStart();
    case BoxCommand::CutOrDeleteBackward:
        return selection_.Empty() ? DeleteBackward(false) : Cut();
    case BoxCommand::InsertLineBreak:
        // These are two code units and the limit counts both: with room for one, WithinLimit lets
        // the CR in alone.
        return ReplaceSelection(u"\r\n");
    case BoxCommand::InsertTab:
        return TypeOver(u"\t");
    default:
        return;
    }
}

// True means the command is dealt with and Run stops; false passes it on to the commands that need
// an editable box.
bool TextBox::RunWithoutEditing(BoxCommand command)
{
    switch (command)
    {
    case BoxCommand::SelectAll:
        // Select takes the anchor first, so the caret ends up at 0 with the whole text selected,
        // and Moved is told false because the view is to stay.
        if (profile_.selectAllKeepsView)
            selection_.Select(Text().size(), 0);
        else
            selection_.SelectAll(layout_);
        Moved(!profile_.selectAllKeepsView);
        return true;
    case BoxCommand::SelectNone:
        selection_.MoveTo(selection_.Caret(), false);
        Moved(false);
        return true;
    case BoxCommand::Copy:
        Copy();
        return true;
    case BoxCommand::NextRowStart:
        // Going to the row's start first gives the move down its column, so the caret lands at the
        // start of the next row.
        selection_.RowStart(layout_, false);
        selection_.Down(layout_, 1, false);
        Moved();
        return true;
    case BoxCommand::ToggleOverwrite:
        overwrite_ = !overwrite_;
        platform_.Redraw();
        return true;
    case BoxCommand::ToggleCaretVisible:
        caretVisible_ = !caretVisible_;
        platform_.Redraw();
        return true;
    case BoxCommand::InsertEmoji:
        platform_.ChooseEmoji();
        return true;
    case BoxCommand::MoveCaret:
    case BoxCommand::MoveByParagraph:
    case BoxCommand::PageSideways:
    case BoxCommand::Separator:
        return true;
    default:
        return false;
    }
}

void TextBox::Copy()
{
    // With nothing selected the clipboard keeps what it had.
    if (!selection_.Empty())
        platform_.PutOnClipboard(Clipboard::Standard,
                                 std::u16string_view(Text()).substr(
                                     selection_.Start(), selection_.End() - selection_.Start()));
}

void TextBox::Cut()
{
    if (selection_.Empty())
        return;
    // Copy comes first, as it reads the selected text that the next line removes.
    Copy();
    ReplaceSelection({});
}

void TextBox::DeleteBackward(bool byWord)
{
    // A selection is normally what a deletion takes, whole. Where the profile says so, deleting a
    // word leaves it alone: the word before the caret goes, and the selection moves along with the
    // text.
    const bool keepsSelection = byWord && profile_.wordDeletionsKeepSelection;
    if (!selection_.Empty() && !keepsSelection)
        return ReplaceSelection({});
    const std::size_t caret = selection_.Caret().index;
    // A word rule may leave the backspace stop open with an empty optional; the selection's own
    // step back then decides.
    std::size_t from = byWord ? words_->PreviousStop(Text(), caret)
                              : words_->BackspaceStop(Text(), caret)
                                    .value_or(selection_.PreviousStep(layout_, caret));
    // A stop past the caret would make the unsigned caret - from wrap to a huge count. Clamped, it
    // deletes nothing.
    from = std::min(from, caret);
    ReplaceKeepingSelection(from, caret - from, {});
}

void TextBox::DeleteForward(bool byWord)
{
    const bool keepsSelection = byWord && profile_.wordDeletionsKeepSelection;
    if (!selection_.Empty() && !keepsSelection)
        return ReplaceSelection({});
    const std::size_t caret = selection_.Caret().index;
    std::size_t to =
        byWord ? words_->NextStop(Text(), caret)
               : words_->DeleteStop(Text(), caret).value_or(selection_.NextStep(layout_, caret));
    // As in DeleteBackward, a stop on the wrong side of the caret becomes a deletion of nothing.
    to = std::max(to, caret);
    ReplaceKeepingSelection(caret, to - caret, {});
}

void TextBox::DeleteToRowEnd()
{
    if (!selection_.Empty())
        return ReplaceSelection({});
    const std::size_t caret = selection_.Caret().index;
    // The row is looked up from the caret's full position and not its index alone, since at a wrap
    // one index can belong to two rows.
    const std::size_t end = layout_.Row(layout_.RowOf(selection_.Caret())).end;
    Replace(caret, std::max(end, caret) - caret, {});
}

// False comes only from a change that ReplaceWhole had to take back. A box that is not editable,
// or an empty text, counts as done.
bool TextBox::Paste(std::u16string_view text, PasteTarget target)
{
    if (!editable_ || text.empty())
        return true;
    switch (target.kind)
    {
    case PasteTarget::Kind::UserAt:
        return PasteAt(text, target.at);
    case PasteTarget::Kind::ToolAt:
        return ReplaceWhole(std::min(target.at, Text().size()), 0, text, Recorded::NotAtAll);
    case PasteTarget::Kind::Selection:
        break;
    }
    return ReplaceWhole(selection_.Start(), selection_.End() - selection_.Start(), text);
}

// A middle click's paste: the selection and the caret stay as they were and move along.
// Where it falls inside the selection, it takes the selection's place.
bool TextBox::PasteAt(std::u16string_view text, std::size_t at)
{
    const std::size_t place = std::min(at, Text().size());
    // Both ends count as inside, so a paste at the very edge of a selection replaces it too.
    if (!selection_.Empty() && place >= selection_.Start() && place <= selection_.End())
        return ReplaceWhole(selection_.Start(), selection_.End() - selection_.Start(), text);
    const TextPosition anchor = selection_.Anchor();
    const TextPosition caret = selection_.Caret();
    const std::size_t before = Text().size();
    if (!ReplaceWhole(place, 0, text))
        return false;
    // The growth is measured and not taken from the pasted text, since letter case and the limit
    // can change how much goes in.
    const std::size_t grown = Text().size() - before;
    // An index at the place itself moves too: after 5 units go in at 3, an end at 3 becomes 8 and
    // one at 2 stays. ReplaceWhole has put the caret after the new text, so both ends are set
    // again from the places remembered.
    const auto moved = [&](std::size_t index) { return index >= place ? index + grown : index; };
    selection_.Select(moved(anchor.index), moved(caret.index));
    Moved();
    return true;
}

void TextBox::Restore(const EditGroup& edits)
{
    const std::optional<TextSpan> restored = editing_.Restore(edits);
    if (!restored)
        return;
    // The anchor is given first: with the start there, the restored text is selected; with the end
    // in both, only a caret stands after it.
    selection_.Select(profile_.afterUndo == AfterUndo::RestoredSelected ? restored->start
                                                                        : restored->end,
                      restored->end);
    Edited();
}

// Cut by code units, as the edit control cuts (a CR LF may lose its LF), but never inside a
// surrogate pair.
std::u16string_view TextBox::WithinLimit(std::size_t start, std::size_t removed,
                                         std::u16string_view inserted)
{
    // start is clamped first, because the size less start in the next line would wrap if start lay
    // past the end.
    start = std::min(start, Text().size());
    const std::size_t kept = Text().size() - std::min(removed, Text().size() - start);
    // Of 10 units with 4 removed, 6 are kept, and a limit of 12 leaves room for 6. Where the kept
    // text already passes the limit, the room is 0 and not a wrapped difference.
    const std::size_t room = limit_ > kept ? limit_ - kept : 0;
    if (inserted.size() <= room)
        return inserted;
    platform_.LimitReached();
    // With room for 3 and the text a, b and a surrogate pair, unit 2 is the high half, so only 2
    // units go in. The text is longer than the room here, so the index is within it.
    const std::size_t fits = room > 0 && IsHighSurrogate(inserted[room - 1]) ? room - 1 : room;
    return inserted.substr(0, fits);
}

std::u16string_view TextBox::Cased(std::u16string_view inserted, std::u16string& storage) const
{
    // The view returned is either the text given or one of storage, so the caller keeps storage
    // alive for as long as it uses the result.
    if (letterCase_ == LetterCase::AsGiven || !caseMapping_ || inserted.empty())
        return inserted;
    storage = caseMapping_(inserted, letterCase_);
    return storage;
}

void TextBox::Replace(std::size_t start, std::size_t removed, std::u16string_view inserted)
{
    std::u16string cased;
    // Case comes before the limit: the mapping may return another length, and the limit has to
    // count what really goes in.
    inserted = Cased(inserted, cased);
    if (editing_.Replace(start, removed, WithinLimit(start, removed, inserted)))
        Edited();
}

void TextBox::ReplaceKeepingSelection(std::size_t start, std::size_t removed,
                                      std::u16string_view inserted)
{
    // Unlike Replace, this asks for the selection to move along with the text, and puts the
    // inserted text in without the case mapping.
    if (editing_.Replace(start, removed, WithinLimit(start, removed, inserted),
                         TextEditing::Selection::MovesAlong))
        Edited();
}

void TextBox::ReplaceSelection(std::u16string_view inserted)
{
    Replace(selection_.Start(), selection_.End() - selection_.Start(), inserted);
}

// Taking it back asks for no more memory than the edit had: the text shrinks to what it was,
// and what it lost is kept until then.
bool TextBox::ReplaceWhole(std::size_t start, std::size_t removed, std::u16string_view inserted,
                           Recorded recorded)
{
    // Both are clamped once, here, as substr throws for a start past the end and the same numbers
    // serve the edit and its reversal.
    start = std::min(start, Text().size());
    removed = std::min(removed, Text().size() - start);
    std::u16string cased;
    inserted = WithinLimit(start, removed, Cased(inserted, cased));
    if (removed == 0 && inserted.empty())
        return true;
    // This has to be a copy, since Apply changes the text it is read from. It serves to take the
    // edit back, or else goes to the history.
    const std::u16string removedText = Text().substr(start, removed);
    // The history counts characters and start counts code units: after a single surrogate pair,
    // start is 2 and position is 1.
    const std::size_t position = layout_.CharactersBefore(start);
    const TextPosition anchor = selection_.Anchor();
    const TextPosition caret = selection_.Caret();
    const bool modified = modified_;
    editing_.Apply(start, removed, inserted);
    if (recorded == Recorded::AsAction)
        selection_.Select(start + inserted.size(), start + inserted.size());
    ShowEdit();
    if (!platform_.TextChangedWhole())
    {
        // The same edit reversed: if 3 units at 1 gave way to 2, then 2 units at 1 give way to the
        // 3 kept. The selection follows once the text is back, since its old indices may lie past
        // the end of the changed text, and modified_ comes after ShowEdit so that its old value is
        // the one that stays.
        editing_.Apply(start, inserted.size(), removedText);
        selection_.Select(anchor.index, caret.index);
        ShowEdit();
        modified_ = modified;
        platform_.ChangeTakenBack();
        return false;
    }
    // The history is touched only once the change stands, so one taken back leaves it as it was.
    // An unrecorded change shifts the text under the positions of earlier actions, which could no
    // longer be undone in the right place, so they are forgotten.
    if (recorded == Recorded::AsAction)
        history_.RecordReplacement(position, removedText, inserted);
    else
        history_.Clear();
    return true;
}
