#include "TextBox.h"

#include "Surrogates.h"

#include <algorithm>

TextBox::TextBox(const TextBoxProfile& profile, const WordRule& words, TextBoxHost& host,
                 GlyphAdvances::Measure measure, GlyphAdvances::MeasureMany measureMany)
    : profile_(profile), words_(words), host_(host),
      layout_(profile.layout, std::move(measure), std::move(measureMany)),
      selection_(words, profile.steps, profile.wordsWithinRows), history_(profile.undo),
      editing_(
          layout_, selection_, history_,
          [this](const TextChange& change) { host_.Inserted(change); },
          [this](std::size_t start, std::size_t removed) { host_.Removing(start, removed); })
{
}

bool TextBox::Holds(BoxKind kind) const
{
    return kind == BoxKind::Any || (kind == BoxKind::Editable) == editable_;
}

const KeyBinding* TextBox::BindingOf(BoxKey key, unsigned modifiers) const
{
    for (const KeyBinding& binding : profile_.keys)
        if (binding.key == key && (modifiers & ~binding.freeModifiers) == binding.modifiers &&
            Holds(binding.kind))
            return &binding;
    return nullptr;
}

bool TextBox::KeyPressed(BoxKey key, unsigned modifiers)
{
    const KeyBinding* binding = BindingOf(key, modifiers);
    if (binding == nullptr || (binding->command == BoxCommand::InsertLineBreak && !wantReturns_) ||
        (binding->command == BoxCommand::InsertTab && !wantTabs_))
        return false;
    if (binding->command == BoxCommand::MoveCaret)
        MoveCaret(key, modifiers);
    else
        Run(binding->command);
    return true;
}

void TextBox::CharacterTyped(char16_t character, unsigned modifiers)
{
    for (const CharacterBinding& binding : profile_.characters)
        if (binding.character == character && Holds(binding.kind) &&
            !(binding.withoutControl && (modifiers & ControlHeld) != 0))
            return Run(binding.command);
    // Other control characters are keys handled as such, or nothing at all.
    if (character < u' ' || !editable_)
        return;
    ReplaceSelection({&character, 1});
}

void TextBox::Type(std::u16string_view text)
{
    if (editable_)
        ReplaceSelection(text);
}

void TextBox::MoveCaret(BoxKey key, unsigned modifiers)
{
    const bool shift = (modifiers & ShiftHeld) != 0;
    const bool control = (modifiers & ControlHeld) != 0;
    const std::size_t row = layout_.RowOf(selection_.Caret());
    const bool down = key == BoxKey::Down || key == BoxKey::PageDown;
    if ((key == BoxKey::PageUp || key == BoxKey::PageDown) && profile_.pageKeysScrollView)
        PageMove(down, shift);
    else if ((key == BoxKey::Up && row == 0 && profile_.upDownReachTextEnds) ||
             (key == BoxKey::Down && row + 1 == layout_.RowCount() && profile_.upDownReachTextEnds))
        down ? selection_.TextEnd(layout_, shift) : selection_.TextStart(shift);
    else if ((key == BoxKey::Left || key == BoxKey::Right) && !control &&
             (shift || selection_.Empty()))
    {
        const TextBoxHost::VisualStep step =
            host_.StepVisually(selection_.Caret(), key == BoxKey::Right);
        if (step.place)
            selection_.MoveTo(*step.place, shift);
        else if (step.forward)
            selection_.Right(layout_, shift, false);
        else
            selection_.Left(layout_, shift, false);
    }
    else
    {
        // Words are passed the way they are drawn: in a row of right-to-left text, Ctrl+Right
        // goes back in the text.
        BoxKey caretKey = key;
        if (control && (key == BoxKey::Left || key == BoxKey::Right) && host_.RunsRightToLeft(row))
            caretKey = key == BoxKey::Left ? BoxKey::Right : BoxKey::Left;
        selection_.Press(layout_, caretKey, shift, control, host_.PageRows());
        if (key == BoxKey::End && !control)
            selection_.MoveTo(ClickPlace({selection_.Caret(), 0, false}), shift);
    }
    Moved();
}

// The view moves a page and the caret keeps its place in it; a view that cannot move any
// further sends the caret to the text's start or end.
void TextBox::PageMove(bool down, bool extend)
{
    const long rows = host_.PageRows();
    if (!host_.ScrollPage(down))
        down ? selection_.TextEnd(layout_, extend) : selection_.TextStart(extend);
    else
        selection_.Down(layout_, down ? rows : -rows, extend);
}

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
    case BoxCommand::SelectAll:
        return !Text().empty() && !(profile_.selectAllOnlyWhenPartial && selection_.Start() == 0 &&
                                    selection_.End() == Text().size());
    case BoxCommand::Separator:
        return false;
    default:
        return true;
    }
}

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
    const bool editing = command != BoxCommand::MoveCaret && command != BoxCommand::SelectAll &&
                         command != BoxCommand::Copy && command != BoxCommand::NextRowStart &&
                         command != BoxCommand::Separator;
    if (editing && !editable_)
        return;
    switch (command)
    {
    case BoxCommand::SelectAll:
        if (profile_.selectAllKeepsView)
        {
            selection_.Select(Text().size(), 0);
            return Moved(TextBoxHost::View::Stay);
        }
        selection_.SelectAll(layout_);
        return Moved();
    case BoxCommand::Copy:
        return Copy();
    case BoxCommand::Cut:
        return Cut();
    case BoxCommand::Paste:
        return host_.RequestClipboardText();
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
    {
        if (!selection_.Empty())
            return ReplaceSelection({});
        const std::size_t caret = selection_.Caret().index;
        const std::size_t end = layout_.Row(layout_.RowOf(selection_.Caret())).end;
        return Replace(caret, std::max(end, caret) - caret, {});
    }
    case BoxCommand::CutOrDeleteBackward:
        return selection_.Empty() ? DeleteBackward(false) : Cut();
    case BoxCommand::InsertLineBreak:
        return ReplaceSelection(u"\r\n");
    case BoxCommand::InsertTab:
        return ReplaceSelection(u"\t");
    case BoxCommand::NextRowStart:
        selection_.RowStart(layout_, false);
        selection_.Down(layout_, 1, false);
        return Moved();
    case BoxCommand::MoveCaret:
    case BoxCommand::Separator:
        return;
    }
}

void TextBox::Copy()
{
    if (!selection_.Empty())
        host_.PutOnClipboard(std::u16string_view(Text()).substr(
            selection_.Start(), selection_.End() - selection_.Start()));
}

void TextBox::Cut()
{
    if (selection_.Empty())
        return;
    Copy();
    ReplaceSelection({});
}

void TextBox::DeleteBackward(bool byWord)
{
    if (!selection_.Empty())
        return ReplaceSelection({});
    const std::size_t caret = selection_.Caret().index;
    std::size_t from =
        byWord
            ? words_.PreviousStop(Text(), caret)
            : words_.BackspaceStop(Text(), caret).value_or(selection_.PreviousStep(layout_, caret));
    from = std::min(from, caret);
    Replace(from, caret - from, {});
}

void TextBox::DeleteForward(bool byWord)
{
    if (!selection_.Empty())
        return ReplaceSelection({});
    const std::size_t caret = selection_.Caret().index;
    std::size_t to =
        byWord ? words_.NextStop(Text(), caret)
               : words_.DeleteStop(Text(), caret).value_or(selection_.NextStep(layout_, caret));
    to = std::max(to, caret);
    Replace(caret, to - caret, {});
}

bool TextBox::Paste(std::u16string_view text, std::optional<std::size_t> at)
{
    if (!editable_ || text.empty())
        return true;
    // Where it falls inside the selection, or falls nowhere, it takes the selection's place.
    const std::size_t place = std::min(at.value_or(selection_.Start()), Text().size());
    if (!at || (!selection_.Empty() && place >= selection_.Start() && place <= selection_.End()))
        return ReplaceWhole(selection_.Start(), selection_.End() - selection_.Start(), text);
    const TextPosition anchor = selection_.Anchor();
    const TextPosition caret = selection_.Caret();
    const std::size_t before = Text().size();
    if (!ReplaceWhole(place, 0, text))
        return false;
    const std::size_t grown = Text().size() - before;
    const auto moved = [&](std::size_t index) { return index >= place ? index + grown : index; };
    selection_.Select(moved(anchor.index), moved(caret.index));
    Moved();
    return true;
}

void TextBox::Restore(const EditGroup& edits)
{
    const std::optional<TextRow> restored = editing_.Restore(edits);
    if (!restored)
        return;
    const TextRow span = *restored;
    selection_.Select(profile_.afterUndo == AfterUndo::RestoredSelected ? span.start : span.end,
                      span.end);
    host_.Edited();
}

// Cut by code units, as the edit control cuts (a CR LF may lose its LF), but never inside a
// surrogate pair.
std::u16string_view TextBox::WithinLimit(std::size_t start, std::size_t removed,
                                         std::u16string_view inserted)
{
    start = std::min(start, Text().size());
    const std::size_t kept = Text().size() - std::min(removed, Text().size() - start);
    const std::size_t room = limit_ > kept ? limit_ - kept : 0;
    if (inserted.size() <= room)
        return inserted;
    host_.LimitReached();
    const std::size_t fits = room > 0 && IsHighSurrogate(inserted[room - 1]) ? room - 1 : room;
    return inserted.substr(0, fits);
}

void TextBox::Replace(std::size_t start, std::size_t removed, std::u16string_view inserted)
{
    if (editing_.Replace(start, removed, WithinLimit(start, removed, inserted)))
        host_.Edited();
}

void TextBox::ReplaceSelection(std::u16string_view inserted)
{
    Replace(selection_.Start(), selection_.End() - selection_.Start(), inserted);
}

bool TextBox::ReplaceWhole(std::size_t start, std::size_t removed, std::u16string_view inserted)
{
    return ApplyWhole(start, removed, inserted, Recorded::AsAction);
}

std::size_t TextBox::EditAsTool(std::size_t start, std::size_t removed,
                                std::u16string_view inserted)
{
    start = std::min(start, Text().size());
    removed = std::min(removed, Text().size() - start);
    inserted = WithinLimit(start, removed, inserted);
    return ApplyWhole(start, removed, inserted, Recorded::NotAtAll) ? inserted.size() : 0;
}

// Taken back, the edit leaves no trace: the text and the selection are as they were, and the
// history never heard of it. Taking it back asks for no more memory than the edit had: the
// text shrinks to what it was, and what it lost is kept until then.
bool TextBox::ApplyWhole(std::size_t start, std::size_t removed, std::u16string_view inserted,
                         Recorded recorded)
{
    start = std::min(start, Text().size());
    removed = std::min(removed, Text().size() - start);
    if (recorded == Recorded::AsAction)
        inserted = WithinLimit(start, removed, inserted);
    if (removed == 0 && inserted.empty())
        return true;
    const std::u16string removedText = Text().substr(start, removed);
    const std::size_t position = layout_.CharactersBefore(start);
    const TextPosition anchor = selection_.Anchor();
    const TextPosition caret = selection_.Caret();
    editing_.Apply(start, removed, inserted);
    if (recorded == Recorded::AsAction)
        selection_.Select(start + inserted.size(), start + inserted.size());
    if (!host_.EditedWhole())
    {
        editing_.Apply(start, inserted.size(), removedText);
        selection_.Select(anchor.index, caret.index);
        host_.TakenBack();
        return false;
    }
    if (recorded == Recorded::AsAction)
        history_.RecordReplacement(position, removedText, inserted);
    else
        history_.Clear();
    return true;
}

void TextBox::Reset()
{
    selection_.Reset();
    history_.Clear();
    dragging_ = false;
    pressedInSelection_.reset();
}

TextPosition TextBox::ClickPlace(const PointerPlace& place) const
{
    if (place.belowText && profile_.clickBelowTextGoesToEnd)
        return {Text().size(), false};
    const TextPosition caret = place.caret;
    if (profile_.wrappedRowEndsBeforeLastCharacter && caret.atRowEnd && caret.index > 0)
    {
        const std::size_t row = layout_.RowOf(caret);
        return {std::max(layout_.Row(row).start, layout_.PreviousBoundary(caret.index)), false};
    }
    return caret;
}

std::pair<std::size_t, std::size_t> TextBox::UnitAt(const PointerPlace& place) const
{
    if (dragUnit_ == DragUnit::Words)
        return words_.WordAt(Text(), profile_.doubleClickAtCaretPlace ? place.caret.index
                                                                      : place.character);
    if (dragUnit_ == DragUnit::Rows)
    {
        const TextRow& row = layout_.Row(layout_.RowOf(place.caret));
        return {row.start, row.end};
    }
    const std::size_t index = ClickPlace(place).index;
    return {index, index};
}

PointerPress TextBox::PointerPressed(const PointerPlace& place, int clicks, unsigned modifiers)
{
    const bool shift = (modifiers & ShiftHeld) != 0;
    pressedInSelection_.reset();
    if (clicks == 1 && profile_.dragsSelection && !shift && !selection_.Empty() &&
        place.caret.index >= selection_.Start() && place.caret.index < selection_.End())
    {
        pressedInSelection_ = ClickPlace(place);
        return PointerPress::InSelection;
    }
    dragging_ = true;
    if (clicks >= 3 && profile_.tripleClickSelectsRow)
        dragUnit_ = DragUnit::Rows;
    else if (clicks == 2)
        dragUnit_ = DragUnit::Words;
    else if (clicks == 1)
        dragUnit_ = DragUnit::Characters;
    else
        return PointerPress::Selecting;
    const std::pair<std::size_t, std::size_t> unit = UnitAt(place);
    if (dragUnit_ != DragUnit::Characters)
        selection_.Select(unit.first, unit.second);
    else if (shift && profile_.shiftClickKeepsSelection && unit.first < selection_.Start())
        selection_.Select(selection_.End(), unit.first);
    else if (shift && profile_.shiftClickKeepsSelection && unit.first > selection_.End())
        selection_.Select(selection_.Start(), unit.first);
    else
        selection_.MoveTo(ClickPlace(place), shift);
    dragOrigin_ = {std::min(selection_.Anchor().index, selection_.Caret().index),
                   std::max(selection_.Anchor().index, selection_.Caret().index)};
    if (dragUnit_ == DragUnit::Characters)
        dragOrigin_ = {selection_.Anchor().index, selection_.Anchor().index};
    Moved();
    return PointerPress::Selecting;
}

void TextBox::PointerMoved(const PointerPlace& place)
{
    if (!dragging_)
        return;
    if (dragUnit_ == DragUnit::Characters || !profile_.dragExtendsByUnit)
    {
        const TextPosition position = ClickPlace(place);
        if (position == selection_.Caret())
            return;
        selection_.MoveTo(position, true);
        return Moved();
    }
    const auto [start, end] = UnitAt(place);
    if (start < dragOrigin_.first)
        selection_.Select(dragOrigin_.second, start);
    else
        selection_.Select(dragOrigin_.first, std::max(end, dragOrigin_.second));
    Moved();
}

void TextBox::PointerReleased()
{
    dragging_ = false;
    if (const std::optional<TextPosition> pressed = std::exchange(pressedInSelection_, {}))
    {
        selection_.MoveTo(*pressed, false);
        Moved();
    }
}

void TextBox::Moved(TextBoxHost::View view)
{
    host_.SelectionMoved(view);
}
