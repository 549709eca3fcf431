#pragma once

// Undo and redo for an editable text box: the user's edits, grouped as they are undone.
// Portable; positions count characters, a surrogate pair being one, and texts are UTF-16, so
// that any text, unpaired surrogates included, comes back as it was.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct TextEdit
{
    enum Kind
    {
        Insertion,
        Deletion,
    };
    Kind kind;
    std::size_t position;
    std::u16string text;
};

// What one undo or redo does: edits to apply in order.
using EditGroup = std::vector<TextEdit>;

class EditHistory
{
public:
    // Enough to take back any session's work; the oldest go first beyond it. A box that undoes
    // only its last action keeps only that.
    explicit EditHistory(std::size_t maximumActions = 1000) : maximumActions_(maximumActions) {}

    // The edits of one user action undo together; typing a word, and deleting one character
    // after another, join the action before.
    // Without the memory to remember an action, the history is forgotten, and the edit, made
    // already, stands.
    void BeginAction();
    void Record(TextEdit edit);
    void EndAction() noexcept;
    // One action: removed gave way to inserted at position.
    void RecordReplacement(std::size_t position, std::u16string_view removed,
                           std::u16string_view inserted) noexcept;

    // The edits that take back the last action, or redo the last one taken back; empty when
    // there is none.
    EditGroup Undo();
    EditGroup Redo();
    bool CanUndo() const { return !done_.empty(); }
    bool CanRedo() const { return !undone_.empty(); }
    void Clear();

private:
    bool JoinLast(const TextEdit& edit);
    void Close();

    std::size_t maximumActions_;
    std::vector<EditGroup> done_;
    std::vector<EditGroup> undone_;
    EditGroup current_;
    int depth_ = 0;
    // Whether the last action done was typing, which the next character typed may join: a
    // paste or a replacement stays an action of its own.
    bool lastIsTyping_ = false;
};
