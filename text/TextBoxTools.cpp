// What the program, assistive tools and input methods do to the box besides the user's keys.

#include "CharacterClasses.h"
#include "TextBox.h"

#include <algorithm>
#include <utility>

void TextBox::SetEditable(bool editable)
{
    editable_ = editable;
}

void TextBox::SetLetterCase(LetterCase letterCase, CaseMapping mapping)
{
    // The text already in the box keeps its letters; SetText reads both the case and the mapping
    // when it is next given a text.
    letterCase_ = letterCase;
    caseMapping_ = std::move(mapping);
}

void TextBox::SetWordRule(const WordRule* words)
{
    // Null brings back the box's own rule for the selection, but the layout is handed the null
    // itself: without a rule it ends rows at spaces and backslashes. The rule is kept by pointer,
    // so it must live as long as the box uses it.
    words_ = words != nullptr ? words : &ownWords_;
    selection_.SetWords(*words_);
    layout_.SetBreakRule(words);
    RowsChanged();
}

void TextBox::SetTabStops(std::vector<int> stops)
{
    layout_.SetTabStops(std::move(stops));
    RowsChanged();
}

void TextBox::Reset()
{
    selection_.Reset();
    history_.Clear();
    dragging_ = false;
    pressedInSelection_.reset();
}

// A screen reader hears of what goes while the old text still stands, and of what came once it
// does.
// As though the box were new: the caret at the start, nothing selected, nothing to undo, the
// view at the top.
void TextBox::ShowStart()
{
    Reset();
    modified_ = false;
    // No scrolling to the caret here, as the next call puts the view at the top anyway.
    Moved(false);
    ScrollToEnd(false);
}

bool TextBox::SetText(std::u16string text, NewTextView view)
{
    // Mapped before the layout compares the texts, so that equality is judged on what would be
    // shown: with a mapping to capitals, "abc" given to a box that shows "ABC" is no change.
    if (letterCase_ != LetterCase::AsGiven && caseMapping_)
        text = caseMapping_(text, letterCase_);
    // Read before NewTextTaken gives the viewport the new row count, as KeepPlace needs the old
    // position together with the old last one.
    const ViewBefore before{viewport_.Position(), viewport_.LastPosition()};
    return NewTextTaken(layout_.SetText(std::move(text), RemovalNews()), before, view);
}

// Written block by block where the layout keeps it, unless its letters must change first.
bool TextBox::SetText(const TextSource& text, NewTextView view)
{
    if (letterCase_ != LetterCase::AsGiven && caseMapping_)
    {
        // The mapping needs the whole text in one piece. A source of BlockUnits + 10 units is
        // written in two steps, the second of 10.
        std::u16string units(text.Size(), u'\0');
        for (std::size_t first = 0; first < units.size(); first += TextSource::BlockUnits)
            text.Write(first, std::min(TextSource::BlockUnits, units.size() - first),
                       units.data() + first);
        return SetText(std::move(units), view);
    }
    const ViewBefore before{viewport_.Position(), viewport_.LastPosition()};
    return NewTextTaken(layout_.SetText(text, RemovalNews()), before, view);
}

TextLayout::BeforeChange TextBox::RemovalNews()
{
    // The layout calls this from within SetText before it swaps the texts, and not at all when
    // they are equal, so the span counts in the old text.
    return [this](const TextChange& coming)
    {
        if (coming.removed > 0)
            Tell(AccessibleNews::Kind::Removing, {coming.start, coming.start + coming.removed});
    };
}

bool TextBox::NewTextTaken(const std::optional<TextChange>& change, ViewBefore before,
                           NewTextView view)
{
    // No change means that the layout found the texts equal and kept its rows. The platform is
    // then not told of a changed text, though the history and the view may still start afresh.
    if (!change)
    {
        if (profile_.equalTextEndsHistory)
            history_.Clear();
        if (view == NewTextView::FromStart)
            ShowStart();
        return false;
    }
    Reset();
    modified_ = false;
    // The row count comes first, so that the place is set among the new text's rows.
    viewport_.SetRowCount(layout_.RowCount());
    if (view == NewTextView::KeepsPlace)
        viewport_.KeepPlace(before.position, before.last);
    else
        viewport_.ScrollTo(0);
    platform_.ViewChanged();
    platform_.Redraw();
    // The span is only the part that differs: "abcd" giving way to "abXd" tells of {2, 3} going
    // and {2, 3} coming.
    if (change->inserted > 0)
        Tell(AccessibleNews::Kind::Inserted, {change->start, change->start + change->inserted});
    // A box that tells of every move of its caret, and of nothing else, tells of this one too.
    if (profile_.caretNewsOnlyOnMove)
        TellOfSelection();
    Tell(AccessibleNews::Kind::TextChanged);
    platform_.TextChanged();
    return true;
}

void TextBox::Select(std::size_t anchor, std::size_t caret)
{
    selection_.SelectWithin(layout_, anchor, caret);
    Moved(profile_.setSelectionShowsCaret);
}

std::size_t TextBox::EditAsTool(std::size_t start, std::size_t removed,
                                std::u16string_view inserted)
{
    start = std::min(start, Text().size());
    // Taken from what is left after start, which cannot wrap below zero once start is clamped. In
    // a text of 10, start 8 and removed 5 become 8 and 2.
    removed = std::min(removed, Text().size() - start);
    const std::size_t kept = Text().size() - removed;
    if (!ReplaceWhole(start, removed, inserted, Recorded::NotAtAll))
        return 0;
    // What came is measured by the text's size, not taken from inserted: with 8 units kept and 11
    // now standing, the answer is 3. A refused edit answers 0.
    return Text().size() - kept;
}

// The span's text goes on the clipboard even when it holds none, which empties it, as GTK's view
// answers a tool's copy.
void TextBox::CopyAsTool(TextSpan span)
{
    span = span.Within({0, Text().size()});
    platform_.PutOnClipboard(Clipboard::Standard,
                             std::u16string_view(Text()).substr(span.start, span.Length()));
}

void TextBox::CutAsTool(TextSpan span)
{
    span = span.Within({0, Text().size()});
    // Copied first, since the edit takes the span's text away.
    CopyAsTool(span);
    EditAsTool(span.start, span.Length(), {});
}

void TextBox::PasteAsTool(std::size_t at)
{
    platform_.RequestClipboardText(Clipboard::Standard,
                                   {PasteTarget::Kind::ToolAt, std::min(at, Text().size())});
}

void TextBox::ReplaceSelection(std::u16string_view inserted, bool undoable)
{
    if (undoable)
        return ReplaceSelection(inserted);
    // Read before the edit, which may move the selection. With 4 to 9 selected and two units put
    // in, the caret ends at 6.
    const std::size_t start = selection_.Start();
    const std::size_t end = start + EditAsTool(start, selection_.End() - start, inserted);
    selection_.Select(end, end);
    Moved();
}

void TextBox::Compose(std::u16string text, std::size_t cursor)
{
    // Clamped while text still holds its units; the next line moves them away.
    cursor = std::min(cursor, text.size());
    composition_ = {std::move(text), cursor};
    // The selection itself stays, but CaretPoint follows the composition's cursor while there is
    // composed text.
    platform_.SelectionMoved();
    platform_.Redraw();
}

TextSpan TextBox::AroundCaret(std::size_t reach) const
{
    // Reach counts code units on each side, and a line break ends the search early: in "ab\ncdef"
    // with the caret at 5 and a reach of 10, the span is {3, 7}.
    const std::u16string_view text = Text();
    const std::size_t caret = selection_.Caret().index;
    std::size_t start = caret;
    while (start > 0 && caret - start < reach && !IsLineBreak(text[start - 1]))
        --start;
    std::size_t end = caret;
    while (end < text.size() && end - caret < reach && !IsLineBreak(text[end]))
        ++end;
    return {start, end};
}

void TextBox::DeleteAroundCaret(long offset, long count)
{
    // Offset and count are in characters, a surrogate pair being one, while Replace takes code
    // units. In "a", a pair and "b", with the caret after the pair at unit 3, offset -1 and count
    // 1 give characters 1 to 2, so units 1 to 3: the whole pair.
    const auto caret = static_cast<long>(layout_.CharactersBefore(selection_.Caret().index));
    const auto total = static_cast<long>(layout_.CharactersBefore(Text().size()));
    const long first = std::clamp(caret + offset, 0L, total);
    const long last = std::clamp(first + count, first, total);
    const std::size_t start = layout_.UnitsOfCharacters(static_cast<std::size_t>(first));
    const std::size_t end = layout_.UnitsOfCharacters(static_cast<std::size_t>(last));
    Replace(start, end - start, {});
}

void TextBox::PrimarySelectionTaken()
{
    if (!profile_.selectionIsPrimary || selection_.Empty())
        return;
    selection_.MoveTo(selection_.Caret(), false);
    // The selection went because of something outside this box, so the view stays where the user
    // left it.
    Moved(false);
}
