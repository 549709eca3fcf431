// The caret keys of GtkTextView beyond every box's: moves that start from the selection's edge,
// and the keys scrolling the view while the caret is hidden.

#include "TextBox.h"

namespace
{

// The moves that start from the selection's edge, where the profile says so: a step left or
// right goes to that edge instead, and a page keeps the caret's place in the view.
bool StartsFromEdge(BoxCommand command, BoxKey key, bool control)
{
    switch (key)
    {
    case BoxKey::Left:
    case BoxKey::Right:
        return control && command == BoxCommand::MoveCaret;
    case BoxKey::Up:
    case BoxKey::Down:
    case BoxKey::Home:
    case BoxKey::End:
        return true;
    default:
        return false;
    }
}

} // namespace

void TextBox::Move(BoxCommand command, BoxKey key, unsigned modifiers)
{
    if (!caretVisible_)
        return ScrollInsteadOfMoving(command, key, modifiers);
    const bool shift = (modifiers & ShiftHeld) != 0;
    const bool forward = key == BoxKey::Right || key == BoxKey::Down || key == BoxKey::End ||
                         key == BoxKey::PageDown;
    if (!shift && profile_.movesFromSelectionEdge &&
        StartsFromEdge(command, key, (modifiers & ControlHeld) != 0))
        selection_.CollapseTo(forward);
    if (command == BoxCommand::MoveByParagraph)
        return MoveByParagraph(forward, shift);
    if (command == BoxCommand::PageSideways)
        return PageSideways(forward, shift);
    MoveCaret(key, modifiers);
}

// As GTK's view with its caret hidden: rows and paragraphs scroll a step, pages a page, the
// text's ends all the way; nothing scrolls sideways in a box that wraps.
void TextBox::ScrollInsteadOfMoving(BoxCommand command, BoxKey key, unsigned modifiers)
{
    const bool down = key == BoxKey::Down || key == BoxKey::PageDown || key == BoxKey::End;
    const bool control = (modifiers & ControlHeld) != 0;
    if (command == BoxCommand::PageSideways)
        return;
    if (key == BoxKey::Up || key == BoxKey::Down)
        return Scrolled(viewport_.ScrollStep(down));
    if (key == BoxKey::PageUp || key == BoxKey::PageDown)
        return ScrollPage(down);
    if ((key == BoxKey::Home || key == BoxKey::End) && control)
        ScrollToEnd(down);
}
