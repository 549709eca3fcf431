#pragma once

// The editing commands of a text box, over its layout, selection and undo history: what every
// backend's view does alike when the user edits. Portable; the view draws and tells.

#include "EditHistory.h"
#include "TextLayout.h"
#include "TextSelection.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>

class TextEditing
{
public:
    // Hears of every change made to the text, one edit at a time.
    using Listener = std::function<void(const TextChange&)>;
    // Hears of code units about to be removed, while they still stand in the text: a screen
    // reader is told of a deletion before it, so that it can read what goes.
    using RemovalListener = std::function<void(std::size_t start, std::size_t removed)>;

    // Edits in two parts replace text by a deletion and then an insertion, each heard of and
    // followed by the selection on its own.
    TextEditing(TextLayout& layout, TextSelection& selection, EditHistory& history,
                Listener changed = {}, RemovalListener removing = {}, bool inTwoParts = false)
        : layout_(layout), selection_(selection), history_(history), changed_(std::move(changed)),
          removing_(std::move(removing)), inTwoParts_(inTwoParts)
    {
    }

    // An edit that is not recorded: [start, start + removed) gives way to inserted, and the
    // selection moves along.
    void Apply(std::size_t start, std::size_t removed, std::u16string_view inserted);
    // The user's edit, recorded as one action, clamped to the text; the caret goes after what
    // was inserted, or the selection moves along with the text. False when it changes nothing.
    enum class Selection
    {
        AfterInserted,
        MovesAlong,
    };
    bool Replace(std::size_t start, std::size_t removed, std::u16string_view inserted,
                 Selection selection = Selection::AfterInserted);
    // Applies what an undo or a redo gives back; the span that its last edit put back (empty
    // after a deletion), for the view to place the caret; nothing when there was nothing to do.
    std::optional<TextSpan> Restore(const EditGroup& edits);

private:
    void ApplyPart(std::size_t start, std::size_t removed, std::u16string_view inserted);

    TextLayout& layout_;
    TextSelection& selection_;
    EditHistory& history_;
    Listener changed_;
    RemovalListener removing_;
    bool inTwoParts_;
};
