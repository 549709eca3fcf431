#include "PangoAdvances.h"

#include "DisplayText.h"
#include "GObjectPtr.h"

#include <algorithm>
#include <string>
#include <unordered_map>

namespace
{

constexpr std::string_view Joiner = "\u200C";

// Measured through a layout of their own: Pango draws them as symbols or not at all, and a
// joiner beside them would change that.
bool MeasuredApart(char32_t codePoint)
{
    return g_unichar_iszerowidth(codePoint) || g_unichar_iscntrl(codePoint) ||
           g_unichar_type(codePoint) == G_UNICODE_LINE_SEPARATOR ||
           g_unichar_type(codePoint) == G_UNICODE_PARAGRAPH_SEPARATOR;
}

// Ideographs, kana and Hangul syllables: the scripts of thousands of characters, each drawn
// as its font's one glyph for it, joined with nothing and marked by nothing.
bool StandsAlone(char32_t c)
{
    return (c >= 0x3041 && c <= 0x3096) || (c >= 0x30A1 && c <= 0x30FA) ||
           (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0x20000 && c <= 0x3FFFF);
}

// Shapes utf8 as a PangoLayout of one line does, with the context's rounding of glyph
// positions, and hands each glyph to glyph: the byte of utf8 it stands for, and its width. (The
// paragraph's direction orders the glyphs, which does not change their widths.)
template <typename Glyph> void ShapeLine(PangoContext* context, std::string_view utf8, Glyph glyph)
{
    const auto length = static_cast<int>(utf8.size());
    GList* items = pango_itemize(context, utf8.data(), 0, length, nullptr, nullptr);
    const PangoShapeFlags flags = pango_context_get_round_glyph_positions(context)
                                      ? PANGO_SHAPE_ROUND_POSITIONS
                                      : PANGO_SHAPE_NONE;
    PangoGlyphString* glyphs = pango_glyph_string_new();
    for (GList* link = items; link != nullptr; link = link->next)
    {
        const auto* item = static_cast<PangoItem*>(link->data);
        pango_shape_with_flags(utf8.data() + item->offset, item->length, utf8.data(), length,
                               &item->analysis, glyphs, flags);
        for (int index = 0; index < glyphs->num_glyphs; ++index)
            glyph(static_cast<std::size_t>(item->offset + glyphs->log_clusters[index]),
                  glyphs->glyphs[index].geometry.width);
    }
    pango_glyph_string_free(glyphs);
    g_list_free_full(items, reinterpret_cast<GDestroyNotify>(pango_item_free));
}

// The advances of the characters at chosen, shaped in one line, each apart from the next by
// a zero-width non-joiner, so that each takes the form and advance it has alone.
std::vector<int> ShapedApart(PangoContext* context, std::u32string_view codePoints,
                             const std::vector<std::size_t>& chosen)
{
    std::vector<int> advances(chosen.size(), 0);
    if (chosen.empty())
        return advances;
    std::string utf8;
    // Where each character starts in utf8.
    std::vector<std::size_t> starts;
    for (const std::size_t index : chosen)
    {
        if (!utf8.empty())
            utf8 += Joiner;
        starts.push_back(utf8.size());
        utf8 += DisplayUtf8(codePoints.substr(index, 1));
    }
    ShapeLine(context, utf8,
              [&](std::size_t byte, int width)
              {
                  const auto after = std::upper_bound(starts.begin(), starts.end(), byte);
                  const auto character = static_cast<std::size_t>(after - starts.begin()) - 1;
                  // A joiner's glyph, between two characters, belongs to neither.
                  const std::size_t end = character + 1 < starts.size()
                                              ? starts[character + 1] - Joiner.size()
                                              : utf8.size();
                  if (byte < end)
                      advances[character] += width;
              });
    return advances;
}

// The glyph each character that stands alone has in the font that Pango would choose for it,
// with that glyph's advance. Pango's itemizing asks every font in turn whether it has the
// character, which costs more than all the rest of measuring it; a font set answers at once.
class FontGlyphs
{
public:
    explicit FontGlyphs(PangoContext* context) : context_(context) {}

    struct Glyph
    {
        PangoFont* font = nullptr;
        int advance = 0;
    };

    // No font when none of the fonts has a glyph for it.
    Glyph Find(char32_t codePoint)
    {
        PangoFontset* fonts = FontsFor(codePoint);
        if (fonts == nullptr)
            return {};
        // The font set holds its fonts for as long as it lives: the font, which names the
        // glyph's font while the characters are measured, need not be held beyond that.
        PangoFont* font = pango_fontset_get_font(fonts, codePoint);
        if (font == nullptr)
            return {};
        g_object_unref(font);
        hb_font_t* shaper = pango_font_get_hb_font(font);
        hb_codepoint_t glyph = 0;
        if (shaper == nullptr || !hb_font_get_nominal_glyph(shaper, codePoint, &glyph))
            return {};
        int advance = hb_font_get_glyph_h_advance(shaper, glyph);
        if (pango_context_get_round_glyph_positions(context_))
            advance = PANGO_UNITS_ROUND(advance);
        return {font, advance};
    }

private:
    // As Pango itemizes: in the context's language where it writes the character's script,
    // else in the script's own sample language, which orders the fonts for it.
    PangoFontset* FontsFor(char32_t codePoint)
    {
        const auto script = static_cast<PangoScript>(g_unichar_get_script(codePoint));
        PangoLanguage* language = pango_context_get_language(context_);
        if (language == nullptr || !pango_language_includes_script(language, script))
            language = pango_script_get_sample_language(script);
        if (language == nullptr)
            language = pango_language_from_string("xx");
        GObjectPtr<PangoFontset>& fonts = fontSets_[language];
        if (!fonts)
            fonts.reset(pango_font_map_load_fontset(pango_context_get_font_map(context_), context_,
                                                    pango_context_get_font_description(context_),
                                                    language));
        return fonts.get();
    }

    PangoContext* context_;
    std::unordered_map<PangoLanguage*, GObjectPtr<PangoFontset>> fontSets_;
};

} // namespace

int AdvanceAlone(GtkWidget* widget, char32_t codePoint)
{
    if (g_unichar_iszerowidth(codePoint))
        return 0;
    const std::string utf8 = DisplayUtf8(std::u32string_view(&codePoint, 1));
    GObjectPtr<PangoLayout> glyph(gtk_widget_create_pango_layout(widget, utf8.c_str()));
    PangoRectangle logical;
    pango_layout_get_extents(glyph.get(), nullptr, &logical);
    return logical.width;
}

// Characters that stand alone take their glyph's advance from their font, once shaping one of
// them has given the same in that font; the others, and all of a font that shapes them
// otherwise, are shaped.
std::vector<int> AdvancesAlone(GtkWidget* widget, std::u32string_view codePoints)
{
    PangoContext* context = gtk_widget_get_pango_context(widget);
    std::vector<int> advances(codePoints.size(), 0);
    FontGlyphs fontGlyphs(context);
    std::vector<std::size_t> shaped;
    // Characters that took their font's advance, and each font's first, which is shaped too.
    std::vector<std::pair<std::size_t, PangoFont*>> fromFont;
    std::unordered_map<PangoFont*, std::size_t> probes;
    for (std::size_t index = 0; index < codePoints.size(); ++index)
    {
        const char32_t codePoint = codePoints[index];
        if (MeasuredApart(codePoint))
        {
            advances[index] = AdvanceAlone(widget, codePoint);
            continue;
        }
        const FontGlyphs::Glyph glyph =
            StandsAlone(codePoint) ? fontGlyphs.Find(codePoint) : FontGlyphs::Glyph{};
        if (glyph.font == nullptr || probes.emplace(glyph.font, index).second)
            shaped.push_back(index);
        if (glyph.font != nullptr)
            fromFont.emplace_back(index, glyph.font);
        advances[index] = glyph.advance;
    }
    std::vector<std::size_t> reshaped;
    const auto shape = [&](const std::vector<std::size_t>& chosen)
    {
        const std::vector<int> shapedAdvances = ShapedApart(context, codePoints, chosen);
        for (std::size_t at = 0; at < chosen.size(); ++at)
            advances[chosen[at]] = shapedAdvances[at];
    };
    // The probes' advances from their fonts, before shaping gives theirs.
    std::unordered_map<PangoFont*, int> fontSays;
    for (const auto& [font, index] : probes)
        fontSays[font] = advances[index];
    shape(shaped);
    for (const auto& [index, font] : fromFont)
        if (index != probes[font] && advances[probes[font]] != fontSays[font])
            reshaped.push_back(index);
    shape(reshaped);
    return advances;
}
