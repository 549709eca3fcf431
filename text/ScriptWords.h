#pragma once

// Words and characters by the rules of the script, as GTK's own text view finds them. What
// those rules say of each place between characters comes from the platform's text analysis;
// how a box moves and selects by them is written here. Indices are UTF-16 code units.

#include "WordRule.h"

#include <vector>

// What the script's rules say of the place before a character (and of the text's end).
struct CharacterPlace
{
    bool cursorStop = false;
    bool wordStart = false;
    bool wordEnd = false;
    bool sentenceStart = false;
    bool sentenceEnd = false;
    // Backspace after the character takes off only its last mark, not the whole cluster.
    bool backspaceDeletesCharacter = false;
};

class ScriptAnalysis
{
public:
    virtual ~ScriptAnalysis() = default;
    // One place for each character of the stretch (a surrogate pair is one) and one for its
    // end.
    virtual std::vector<CharacterPlace> Places(std::u16string_view stretch) const = 0;
};

class ScriptWords final : public WordRule
{
public:
    explicit ScriptWords(const ScriptAnalysis& analysis) : analysis_(analysis) {}

    std::size_t PreviousStop(std::u16string_view text, std::size_t index) const override;
    std::size_t NextStop(std::u16string_view text, std::size_t index) const override;
    TextSpan WordAt(std::u16string_view text, std::size_t index) const override;
    std::optional<std::size_t> DeleteStop(std::u16string_view text,
                                          std::size_t index) const override;
    std::optional<std::size_t> BackspaceStop(std::u16string_view text,
                                             std::size_t index) const override;
    std::optional<std::size_t> BoundaryBefore(std::u16string_view text, std::size_t index,
                                              TextBoundary boundary, bool strictly) const override;
    std::optional<std::size_t> BoundaryAfter(std::u16string_view text, std::size_t index,
                                             TextBoundary boundary, bool strictly) const override;

    // The caret's next stop after index: a character as the user sees it, an emoji sequence or
    // a syllable whole.
    std::size_t NextCursorStop(std::u16string_view text, std::size_t index) const;

private:
    const ScriptAnalysis& analysis_;
};
