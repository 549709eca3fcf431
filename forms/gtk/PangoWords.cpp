/*
 * Turns a stretch of UTF-16 into UTF-8, lets Pango mark its boundaries, and copies those marks
 * into places that one shared word rule, built on first use, works from.
 */
#include "PangoWords.h"

#include "conversion/HexEscape.h"

#include <pango/pango.h>

namespace
{

class PangoBoundaries final : public ScriptAnalysis
{
public:
    std::vector<CharacterPlace> Places(std::u16string_view stretch) const override
    {
        const std::string utf8 = TextToUtf8(stretch);
        const glong characters = g_utf8_strlen(utf8.data(), static_cast<gssize>(utf8.size()));
        // Pango marks positions between characters, so there is one more than characters: "ab"
        // gives three, the last being the end of the text, and an empty stretch still gives one.
        std::vector<PangoLogAttr> attributes(static_cast<std::size_t>(characters) + 1);
        // The -1 tells Pango that the embedding level is unknown.
        pango_get_log_attrs(utf8.data(), static_cast<int>(utf8.size()), -1,
                            pango_language_get_default(), attributes.data(),
                            static_cast<int>(attributes.size()));
        std::vector<CharacterPlace> places;
        places.reserve(attributes.size());
        for (const PangoLogAttr& attribute : attributes)
            places.push_back({attribute.is_cursor_position != 0, attribute.is_word_start != 0,
                              attribute.is_word_end != 0, attribute.is_sentence_start != 0,
                              attribute.is_sentence_end != 0,
                              attribute.backspace_deletes_character != 0});
        return places;
    }
};

} // namespace

const ScriptWords& PangoWords()
{
    static const PangoBoundaries analysis;
    static const ScriptWords rule(analysis);
    return rule;
}
