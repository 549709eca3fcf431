#pragma once

// What a text box asks of the platform it runs on, and nothing of its rules: how a row is
// shaped, that the view be drawn again, the clipboard's transport, and the news that the
// platform passes on to the box's owner and to assistive tools. Each backend implements it
// once, as Scintilla's platform layer implements its Platform.h.

#include "TextLayout.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Where the input method composes: its text, standing at the caret until it is committed, and
// its own cursor in it, in code units.
struct Composition
{
    std::u16string text;
    std::size_t cursor = 0;
};

// Where a row's places stand as the platform draws the row: x counts layout units (the
// measure's) from the left edge of the text area. A platform that sets characters side by
// side answers from the layout's advances (RowsSideBySide); one that shapes answers from its
// shaping, right-to-left runs included.
class RowShaping
{
public:
    virtual int XOf(std::size_t row, TextPosition place) const = 0;
    // The caret place nearest x, and the character drawn under x.
    virtual TextPosition PlaceAt(std::size_t row, int x) const = 0;
    virtual std::size_t CharacterAt(std::size_t row, int x) const = 0;
    // Where the character at index stands: its left edge and its width.
    struct Extent
    {
        int x = 0;
        int width = 0;
    };
    virtual Extent CharacterExtent(std::size_t row, std::size_t index) const = 0;
    // The caret one character to the right or left as its row is drawn; nothing where it
    // leaves the row, or where the row runs in the text's order, and the step goes by the
    // text: forward when forward.
    struct VisualStep
    {
        std::optional<TextPosition> place;
        bool forward;
    };
    virtual VisualStep StepVisually(TextPosition caret, bool right) const = 0;
    virtual bool RunsRightToLeft(std::size_t row) const = 0;
    // While composing, where the composition's own cursor stands in the caret's row, the
    // composition drawn at the caret.
    virtual int ComposedCursorX(TextPosition caret, const Composition& composition) const = 0;

protected:
    ~RowShaping() = default;
};

// Which of the platform's clipboards: the one copy and paste use, or the text last selected
// (X's and Wayland's primary selection).
enum class Clipboard
{
    Standard,
    Primary,
};

// Where text that the platform hands over goes: at the selection, as the user pastes; at a
// place, as a middle click pastes, the user's edit; or at a place as an assistive tool asked.
struct PasteTarget
{
    enum class Kind
    {
        Selection,
        UserAt,
        ToolAt,
    };
    Kind kind = Kind::Selection;
    std::size_t at = 0;
};

// What a screen reader is owed, as each platform's own box tells it: a deletion while what
// goes still stands, an insertion once it does, the caret's moves and the selection's changes
// as the box's profile filters them, and that the text changed.
struct AccessibleNews
{
    enum class Kind
    {
        Removing,
        Inserted,
        CaretMoved,
        SelectionChanged,
        TextChanged,
    };
    Kind kind;
    // Removing and Inserted: what goes or came; CaretMoved: the caret, at start.
    TextSpan span;
};

class TextBoxPlatform : public RowShaping
{
public:
    // The view must be drawn again.
    virtual void Redraw() = 0;
    // The view scrolled, was resized, or its rows changed: the scroll bar and anything placed
    // over the text (the system caret) follow.
    virtual void ViewChanged() = 0;
    // The caret or the selection moved: the input method's windows follow, a drawn caret shows
    // at once, and a platform with a primary selection offers it.
    virtual void SelectionMoved() = 0;
    // After every change of the text, the user's, a tool's or the program's: the owner hears.
    virtual void TextChanged() = 0;
    // Instead, after a change of text from elsewhere (a paste, a drop, an assistive tool's
    // write), which goes in whole, with all the owner does on a change, or not at all: false
    // when the owner could not take it in. The box then takes the change back and tells
    // ChangeTakenBack, which reports why.
    virtual bool TextChangedWhole() = 0;
    virtual void ChangeTakenBack() = 0;
    virtual void Tell(const AccessibleNews& news) = 0;
    // An edit was cut short or refused at the box's limit.
    virtual void LimitReached() = 0;

    // The platform's emoji chooser, opened at the caret: what is picked comes back through
    // TextBox::EmojiChosen. A platform whose box binds no key to it need not have one.
    virtual void ChooseEmoji() {}
    // The user typed: the pointer hides over the box until it moves, where the profile says so.
    virtual void HidePointerWhileTyping() {}

    virtual void PutOnClipboard(Clipboard clipboard, std::u16string_view text) = 0;
    // The clipboard's text is asked for; it arrives through TextBox::Paste with the target,
    // at once or later, or never when there is none.
    virtual void RequestClipboardText(Clipboard clipboard, PasteTarget target) = 0;

protected:
    ~TextBoxPlatform() = default;
};
