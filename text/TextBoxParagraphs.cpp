// The keys that go by paragraphs, as GtkTextView takes them: each is the moves of GtkTextIter
// that its handler makes, so that the caret lands, and a deletion reaches, where GTK's does.

#include "Paragraphs.h"
#include "TextBox.h"

#include <algorithm>

// Down goes to the next paragraph's end (the paragraph's own end being passed on from), Up to
// the previous paragraph's start.
void TextBox::MoveByParagraph(bool down, bool extend)
{
    const Paragraphs paragraphs(Text(), profile_.layout.lineBreaks);
    std::size_t place = selection_.Caret().index;
    if (down)
    {
        place = paragraphs.EndsAt(place) ? paragraphs.NextStart(place) : paragraphs.End(place);
        place = paragraphs.ForwardToEnd(place);
    }
    else
        place = paragraphs.PreviousStart(paragraphs.Start(place));
    selection_.MoveTo({place, false}, extend);
    Moved();
}

// A box that cannot scroll sideways is always at its left and right edges, where a page
// sideways ends at the paragraph's start or end.
void TextBox::PageSideways(bool down, bool extend)
{
    const Paragraphs paragraphs(Text(), profile_.layout.lineBreaks);
    const std::size_t caret = selection_.Caret().index;
    selection_.MoveTo({down ? paragraphs.End(caret) : paragraphs.Start(caret), false}, extend);
    Moved();
}

// What is selected stays, and moves along with the text.
void TextBox::DeleteToParagraphEnd()
{
    const Paragraphs paragraphs(Text(), profile_.layout.lineBreaks);
    const std::size_t caret = selection_.Caret().index;
    const std::size_t end =
        paragraphs.EndsAt(caret) ? paragraphs.NextStart(caret) : paragraphs.End(caret);
    ReplaceKeepingSelection(caret, end - caret, {});
}

// At a paragraph's start it reaches back to the end of the paragraph before, or, where this
// paragraph is empty, to that one's start; GTK's move from an empty paragraph's start goes on to
// the next paragraph's end, which the deletion then reaches forwards.
void TextBox::DeleteToParagraphStart()
{
    const Paragraphs paragraphs(Text(), profile_.layout.lineBreaks);
    const std::size_t caret = selection_.Caret().index;
    std::size_t reach = paragraphs.Start(caret);
    if (reach == caret)
    {
        reach = paragraphs.PreviousStart(caret);
        if (!paragraphs.EndsAt(caret))
            reach = paragraphs.ForwardToEnd(reach);
    }
    const std::size_t from = std::min(reach, caret);
    ReplaceKeepingSelection(from, std::max(reach, caret) - from, {});
}
