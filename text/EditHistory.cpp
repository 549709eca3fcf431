#include "EditHistory.h"

#include "CharacterClasses.h"
#include "Surrogates.h"

#include <algorithm>
#include <new>
#include <utility>

namespace
{

std::size_t CharacterCount(std::u16string_view text)
{
    return text.size() - SurrogatePairs(text);
}

bool IsOneCharacter(const std::u16string& text)
{
    // Two code units pass only as a surrogate pair, so a CR LF, being two characters, does not
    // count as typing.
    return !text.empty() && text.size() <= 2 && CharacterCount(text) == 1;
}

// Where the character at count starts in text, in code units.
std::size_t UnitsOfCharacters(std::u16string_view text, std::size_t count)
{
    std::size_t index = 0;
    for (; count > 0 && index < text.size(); --count)
        index = NextCodePoint(text, index);
    return index;
}

TextEdit Reversed(const TextEdit& edit)
{
    return {edit.kind == TextEdit::Insertion ? TextEdit::Deletion : TextEdit::Insertion,
            edit.position, edit.text};
}

} // namespace

void EditHistory::BeginAction()
{
    ++depth_;
}

void EditHistory::Record(TextEdit edit)
{
    current_.push_back(std::move(edit));
    if (depth_ == 0)
        EndAction();
}

void EditHistory::EndAction() noexcept
{
    // Record also calls this outside an action, when depth_ is 0 and must not turn negative. Of
    // nested actions, only the outermost end closes the group.
    depth_ = std::max(0, depth_ - 1);
    if (depth_ > 0 || current_.empty())
        return;
    try
    {
        Close();
    }
    catch (const std::bad_alloc&)
    {
        Clear();
    }
}

void EditHistory::RecordReplacement(std::size_t position, std::u16string removed,
                                    std::u16string_view inserted) noexcept
{
    if (model_ == UndoModel::LastRun)
    {
        try
        {
            ExtendRun(position, std::move(removed), inserted);
        }
        catch (const std::bad_alloc&)
        {
            Clear();
        }
        return;
    }
    BeginAction();
    try
    {
        if (!removed.empty())
            Record({TextEdit::Deletion, position, std::move(removed)});
        if (!inserted.empty())
            Record({TextEdit::Insertion, position, std::u16string(inserted)});
    }
    catch (const std::bad_alloc&)
    {
        Clear();
    }
    EndAction();
}

void EditHistory::Close()
{
    undone_.clear();
    // One-character deletions count as typing too. JoinLast changes the last action as it tests,
    // so it is called only once the other conditions hold.
    const bool typing = current_.size() == 1 && IsOneCharacter(current_.front().text);
    if (!typing || !lastIsTyping_ || !JoinLast(current_.front()))
    {
        done_.push_back(std::move(current_));
        if (done_.size() > maximumActions_)
            done_.erase(done_.begin());
    }
    lastIsTyping_ = typing;
    current_.clear();
}

// A character typed right after the last one joins it, unless it starts a new word; a
// character deleted next to the last deletion joins that.
bool EditHistory::JoinLast(const TextEdit& edit)
{
    if (done_.empty() || done_.back().size() != 1)
        return false;
    TextEdit& last = done_.back().front();
    if (last.kind != edit.kind)
        return false;
    if (edit.kind == TextEdit::Insertion)
    {
        // After "ab" at 4, a c at 6 joins (4 + 2); after "ab " a c at 7 starts a new action. A
        // blank typed after a word stays with it.
        const bool startsWord = !IsBlank(edit.text.front()) && IsBlank(last.text.back());
        if (last.position + CharacterCount(last.text) != edit.position || startsWord)
            return false;
        last.text += edit.text;
        return true;
    }
    // Backspace: a deletion at 6 after one at 7 goes in front. Adding 1 is enough, as the edit is
    // one character.
    if (edit.position + 1 == last.position)
    {
        last.text.insert(0, edit.text);
        last.position = edit.position;
        return true;
    }
    if (edit.position == last.position)
    {
        last.text += edit.text;
        return true;
    }
    return false;
}

// The edit control's rule: a deletion next to the run's deletions, with nothing inserted since,
// joins them (Delete after Delete, Backspace after Backspace); any other deletion starts a new
// run. An insertion where the run's deletions were, or just after what it inserted, joins it.
void EditHistory::ExtendRun(std::size_t position, std::u16string removed,
                            std::u16string_view inserted)
{
    if (!removed.empty())
    {
        const bool deleting = run_ && run_->inserted.empty() && !run_->removed.empty();
        if (deleting && position == run_->position)
            run_->removed += removed;
        else if (deleting && position + CharacterCount(removed) == run_->position)
        {
            run_->removed.insert(0, removed);
            run_->position = position;
        }
        else
            run_ = Run{position, std::move(removed), {}};
    }
    if (inserted.empty() || CompletesPairInRun(position, inserted))
        return;
    if (run_ && position == run_->position)
        run_->inserted.insert(0, inserted);
    else if (run_ && !run_->inserted.empty() &&
             position == run_->position + CharacterCount(run_->inserted))
        run_->inserted += inserted;
    else
        run_ = Run{position, {}, std::u16string(inserted)};
}

// The second half of a surrogate pair typed right after the first, which the run took in: from
// then on the two are one character, which the run holds whole, wherever in the run it stands.
bool EditHistory::CompletesPairInRun(std::size_t position, std::u16string_view inserted)
{
    if (!run_ || !IsLowSurrogate(inserted.front()) || position <= run_->position)
        return false;
    std::u16string& taken = run_->inserted;
    const std::size_t at = UnitsOfCharacters(taken, position - run_->position);
    if (at == 0 || at > taken.size() || !IsHighSurrogate(taken[at - 1]) ||
        (at < taken.size() && IsLowSurrogate(taken[at])))
        return false;
    taken.insert(at, inserted);
    return true;
}

EditGroup EditHistory::Undo()
{
    if (model_ == UndoModel::LastRun)
    {
        if (!run_)
            return {};
        EditGroup undo;
        if (!run_->inserted.empty())
            undo.push_back({TextEdit::Deletion, run_->position, run_->inserted});
        if (!run_->removed.empty())
            undo.push_back({TextEdit::Insertion, run_->position, run_->removed});
        // If dog replaced cat, this undo deletes dog and inserts cat; swapped, the run says that
        // cat replaced dog, and the next Undo brings dog back.
        std::swap(run_->removed, run_->inserted);
        return undo;
    }
    // The next character typed must not join an action from before this undo.
    lastIsTyping_ = false;
    if (done_.empty())
        return {};
    EditGroup undo;
    for (auto edit = done_.back().rbegin(); edit != done_.back().rend(); ++edit)
        undo.push_back(Reversed(*edit));
    undone_.push_back(std::move(done_.back()));
    done_.pop_back();
    return undo;
}

EditGroup EditHistory::Redo()
{
    lastIsTyping_ = false;
    if (undone_.empty())
        return {};
    EditGroup redo = undone_.back();
    done_.push_back(std::move(undone_.back()));
    undone_.pop_back();
    return redo;
}

void EditHistory::Clear()
{
    done_.clear();
    undone_.clear();
    current_.clear();
    run_.reset();
    lastIsTyping_ = false;
}
