// The box under the pointer: clicks and drags that select, the middle button's paste, and the
// selection dragged and dropped as text.

#include "TextBox.h"

#include <algorithm>
#include <utility>

namespace
{

// The edits made while it lives are undone together.
class OneAction
{
public:
    explicit OneAction(EditHistory& history) : history_(history) { history_.BeginAction(); }
    ~OneAction() { history_.EndAction(); }
    OneAction(const OneAction&) = delete;
    OneAction& operator=(const OneAction&) = delete;

private:
    EditHistory& history_;
};

// A double click at the end of a text that ends with a word, past that word: GTK's view selects
// the word and leaves the caret at the end, where the click put it.
bool PastLastWord(const WordRule& words, std::u16string_view text, std::size_t index, TextSpan word)
{
    return index >= text.size() && word.end == text.size() && word.start < word.end &&
           words.BoundaryBefore(text, text.size(), TextBoundary::WordEnd, false) == text.size();
}

} // namespace

TextBox::PointerPlace TextBox::PointerAt(ViewPoint point) const
{
    return {PlaceAt(point), viewport_.BelowRows(point.y)};
}

TextPosition TextBox::PlaceAt(ViewPoint point) const
{
    return platform_.PlaceAt(viewport_.RowAt(point.y), point.x);
}

std::size_t TextBox::CharacterAt(ViewPoint point) const
{
    return platform_.CharacterAt(viewport_.RowAt(point.y), point.x);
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

// A click below the text or past a wrapped row's end takes the word or the row where the
// click puts the caret.
TextSpan TextBox::UnitAt(const PointerPlace& place) const
{
    const TextPosition clicked = ClickPlace(place);
    if (dragUnit_ == DragUnit::Words)
        return words_->WordAt(Text(), clicked.index);
    if (dragUnit_ == DragUnit::Rows)
        return layout_.Row(layout_.RowOf(clicked));
    return {clicked.index, clicked.index};
}

PointerPress TextBox::PointerPressed(ViewPoint point, int clicks, unsigned modifiers)
{
    const PointerPlace place = PointerAt(point);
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
    StartDrag(place, clicks, shift);
    return PointerPress::Selecting;
}

void TextBox::StartDrag(const PointerPlace& place, int clicks, bool shift)
{
    const TextSpan unit = UnitAt(place);
    if (clicks > 1 && dragUnit_ == DragUnit::Words &&
        PastLastWord(*words_, Text(), ClickPlace(place).index, unit))
        selection_.Select(unit.start, unit.end);
    else if (clicks > 1)
        SelectUnits(unit.start, unit.end);
    else if (shift && profile_.shiftClickKeepsSelection && unit.start <= selection_.Start())
        selection_.Select(selection_.End(), unit.start);
    else if (shift && profile_.shiftClickKeepsSelection && unit.start >= selection_.End())
        selection_.Select(selection_.Start(), unit.start);
    else
        selection_.MoveTo(ClickPlace(place), shift);
    const std::size_t anchor = selection_.Anchor().index;
    dragOrigin_ = {std::min(anchor, selection_.Caret().index),
                   std::max(anchor, selection_.Caret().index)};
    if (dragUnit_ == DragUnit::Characters)
        dragOrigin_ = {anchor, anchor};
    Moved();
}

void TextBox::PointerMoved(ViewPoint point)
{
    if (!dragging_)
        return;
    const PointerPlace place = PointerAt(point);
    if (dragUnit_ == DragUnit::Characters || !profile_.dragExtendsByUnit)
    {
        const TextPosition position = ClickPlace(place);
        if (position == selection_.Caret())
            return;
        selection_.MoveTo(position, true);
        return Moved();
    }
    const TextSpan unit = UnitAt(place);
    if (unit.start < dragOrigin_.start)
        selection_.Select(dragOrigin_.end, unit.start);
    else
        SelectUnits(dragOrigin_.start, std::max(unit.end, dragOrigin_.end));
    Moved();
}

// Words or rows taken from start to end, the caret at the end, or at the start where the
// profile keeps it there.
void TextBox::SelectUnits(std::size_t start, std::size_t end)
{
    if (profile_.unitSelectionCaretAtStart)
        selection_.Select(end, start);
    else
        selection_.Select(start, end);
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

void TextBox::MiddleClicked(ViewPoint point)
{
    const std::size_t at = PlaceAt(point).index;
    const bool onOwnSelection = profile_.selectionIsPrimary && !selection_.Empty() &&
                                at >= selection_.Start() && at <= selection_.End();
    if (editable_ && !onOwnSelection)
        platform_.RequestClipboardText(Clipboard::Primary, {PasteTarget::Kind::UserAt, at});
}

void TextBox::SelectionDragStarted()
{
    pressedInSelection_.reset();
    movedWithin_ = false;
    dragged_ = {selection_.Start(), selection_.End()};
}

std::u16string_view TextBox::DraggedText() const
{
    const TextSpan dragged = dragged_.Within({0, Text().size()});
    return std::u16string_view(Text()).substr(dragged.start, dragged.Length());
}

// Within the box the selection moves unless the platform offers no move; text from elsewhere
// is copied unless its source suggests moving it.
bool TextBox::DropMoves(bool fromHere, bool moveOffered, bool moveSuggested) const
{
    return (fromHere && moveOffered) || moveSuggested;
}

// Text dropped from anywhere, this box included, goes in where it falls, as it was offered.
// Moved within the box, it goes in where it falls and then from where it was, as GTK's view
// moves it, as one action, the caret after it; dropped onto itself, it stays.
bool TextBox::Drop(std::u16string_view text, ViewPoint point, bool fromHere, bool moved)
{
    const std::size_t at = PlaceAt(point).index;
    if (!editable_ || (fromHere && at >= dragged_.start && at <= dragged_.end))
        return false;
    if (!(fromHere && moved))
        return ReplaceWhole(at, 0, text);
    const OneAction action(history_);
    const TextSpan from = dragged_;
    Replace(at, 0, text);
    Replace(at < from.start ? from.start + text.size() : from.start, from.Length(), {});
    const std::size_t end = (at > from.start ? at - from.Length() : at) + text.size();
    selection_.Select(end, end);
    Moved();
    movedWithin_ = true;
    return true;
}

// Within the box, the drop has moved it already.
void TextBox::DraggedTextMovedAway()
{
    if (std::exchange(movedWithin_, false))
        return;
    if (editable_ && !dragged_.Empty() && dragged_.end <= Text().size())
        Replace(dragged_.start, dragged_.Length(), {});
}
