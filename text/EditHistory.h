#pragma once

// Undo and redo for an editable text box: the user's edits, grouped as they are undone.
// Portable; positions count characters, a surrogate pair being one, and texts are UTF-16, so
// that any text, unpaired surrogates included, comes back as it was.

#include <cstddef>
#include <optional>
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

// How a box remembers what to undo.
enum class UndoModel
{
    // Every action, as many as a session makes; typing a word, and deleting one character
    // after another, join the action before.
    Actions,
    // One record, as the edit control keeps: the run of edits made next to one another last
    // (deletions at one place, then what was inserted there), undone at once. An undo is itself
    // that record, so the next undo puts back what it took.
    LastRun,
};

class EditHistory
{
public:
    // Actions beyond the maximum go, oldest first: enough to take back any session's work.
    explicit EditHistory(UndoModel model = UndoModel::Actions, std::size_t maximumActions = 1000)
        : model_(model), maximumActions_(maximumActions)
    {
    }

    // The edits of one user action undo together; typing a word, and deleting one character
    // after another, join the action before.
    // Without the memory to remember an action, the history is forgotten, and the edit, made
    // already, stands.
    void BeginAction();
    void Record(TextEdit edit);
    void EndAction() noexcept;
    // One action: removed gave way to inserted at position. The removed text is kept as it is
    // given, not copied: it may be all of a long text.
    void RecordReplacement(std::size_t position, std::u16string removed,
                           std::u16string_view inserted) noexcept;

    // The edits that take back the last action, or redo the last one taken back; empty when
    // there is none.
    EditGroup Undo();
    EditGroup Redo();
    bool CanUndo() const { return !done_.empty() || run_.has_value(); }
    UndoModel Model() const { return model_; }
    bool CanRedo() const { return !undone_.empty(); }
    void Clear();

private:
    bool JoinLast(const TextEdit& edit);
    void Close();
    void ExtendRun(std::size_t position, std::u16string removed, std::u16string_view inserted);
    bool CompletesPairInRun(std::size_t position, std::u16string_view inserted);

    UndoModel model_;
    std::size_t maximumActions_;
    std::vector<EditGroup> done_;
    std::vector<EditGroup> undone_;
    EditGroup current_;
    // The last run, under UndoModel::LastRun: at position, removed gave way to inserted.
    struct Run
    {
        std::size_t position;
        std::u16string removed;
        std::u16string inserted;
    };
    std::optional<Run> run_;
    int depth_ = 0;
    // Whether the last action done was typing, which the next character typed may join: a
    // paste or a replacement stays an action of its own.
    bool lastIsTyping_ = false;
};
