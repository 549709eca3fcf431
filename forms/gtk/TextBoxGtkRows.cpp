// The rows, shaped by Pango as GTK's own text view shapes them: what is drawn, where a click
// lands, what a selection covers and where the arrows take the caret all come from the shaped
// row, so that every script, right to left included, draws and edits as there. The layout's
// cached advances wrap the rows; a row whose text runs right to left stands against the right
// edge, as a paragraph of it does in GTK's view.

#include "DisplayText.h"
#include "PangoWords.h"
#include "TextBoxGtk.h"
#include "text/Surrogates.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace
{

// Kerning and ligatures would make a row narrower or wider than the sum of its characters'
// advances, which the wrapping relies on.
PangoAttrList* PlainAdvances()
{
    PangoAttrList* attributes = pango_attr_list_new();
    pango_attr_list_insert(attributes, pango_attr_font_features_new("kern 0, liga 0, clig 0"));
    return attributes;
}

// The bytes that DisplayUtf8 makes of the code unit at index, and of the pair it starts.
std::size_t DisplayBytes(std::u16string_view text, std::size_t index, std::size_t& units)
{
    const char16_t c = text[index];
    units = 1;
    if (PairAt(text, index))
    {
        units = 2;
        return 4;
    }
    return c == 0 || c >= 0x800 ? 3 : c >= 0x80 ? 2 : 1;
}

// Where the row's text, as Pango has it, holds the first units code units.
int ByteOfUnit(std::u16string_view row, std::size_t units)
{
    std::size_t bytes = 0;
    for (std::size_t index = 0; index < units && index < row.size();)
    {
        std::size_t step = 1;
        bytes += DisplayBytes(row, index, step);
        index += step;
    }
    return static_cast<int>(bytes);
}

// The code units before byte in the row's text as Pango has it.
std::size_t UnitOfByte(std::u16string_view row, int byte)
{
    std::size_t bytes = 0;
    std::size_t index = 0;
    while (index < row.size() && bytes < static_cast<std::size_t>(byte))
    {
        std::size_t step = 1;
        bytes += DisplayBytes(row, index, step);
        index += step;
    }
    return index;
}

bool IsRightToLeft(PangoLayout* row)
{
    const PangoLayoutLine* line = pango_layout_get_line_readonly(row, 0);
    return line != nullptr && line->resolved_dir == PANGO_DIRECTION_RTL;
}

int CursorX(PangoLayout* pango, int byte)
{
    PangoRectangle strong;
    pango_layout_get_cursor_pos(pango, byte, &strong, nullptr);
    return strong.x;
}

} // namespace

std::u16string_view TextBoxGtk::RowText(std::size_t row) const
{
    const TextSpan bounds = box_.Layout().Row(row);
    return std::u16string_view(Text()).substr(bounds.start, bounds.Length());
}

GObjectPtr<PangoLayout> TextBoxGtk::RowLayout(std::size_t row) const
{
    const std::string utf8 = DisplayUtf8(RowText(row));
    GObjectPtr<PangoLayout> pango(gtk_widget_create_pango_layout(widget_, nullptr));
    pango_layout_set_text(pango.get(), utf8.data(), static_cast<int>(utf8.size()));
    PangoAttrList* attributes = PlainAdvances();
    pango_layout_set_attributes(pango.get(), attributes);
    pango_attr_list_unref(attributes);
    // The tab stops the layout counted with.
    PangoTabArray* tabs = pango_tab_array_new_with_positions(1, FALSE, PANGO_TAB_LEFT,
                                                             box_.Layout().AdvanceOf(U'\t'));
    pango_layout_set_tabs(pango.get(), tabs);
    pango_tab_array_free(tabs);
    return pango;
}

int TextBoxGtk::RowOffset(PangoLayout* pango) const
{
    if (!IsRightToLeft(pango))
        return 0;
    PangoRectangle logical;
    pango_layout_get_extents(pango, nullptr, &logical);
    return std::max(0, box_.Layout().Width() - logical.width);
}

bool TextBoxGtk::RunsRightToLeft(std::size_t row) const
{
    return IsRightToLeft(RowLayout(row).get());
}

// The place in row that Pango names by a byte of its text and the characters after it.
TextPosition TextBoxGtk::RowPosition(std::size_t row, int byte, int trailing) const
{
    const TextSpan bounds = box_.Layout().Row(row);
    std::size_t index = bounds.start + UnitOfByte(RowText(row), byte);
    if (trailing > 0)
        index = std::min(PangoWords().NextCursorStop(Text(), index), bounds.end);
    return box_.Layout().PlaceInRow(row, index);
}

TextPosition TextBoxGtk::PlaceAt(std::size_t row, int x) const
{
    const GObjectPtr<PangoLayout> pango = RowLayout(row);
    int byte = 0;
    int trailing = 0;
    pango_layout_xy_to_index(pango.get(), x - RowOffset(pango.get()), 0, &byte, &trailing);
    return RowPosition(row, byte, trailing);
}

std::size_t TextBoxGtk::CharacterAt(std::size_t row, int x) const
{
    const GObjectPtr<PangoLayout> pango = RowLayout(row);
    int byte = 0;
    int trailing = 0;
    pango_layout_xy_to_index(pango.get(), x - RowOffset(pango.get()), 0, &byte, &trailing);
    return RowPosition(row, byte, 0).index;
}

int TextBoxGtk::XOf(std::size_t row, TextPosition place) const
{
    const GObjectPtr<PangoLayout> pango = RowLayout(row);
    const TextSpan bounds = box_.Layout().Row(row);
    const std::size_t inRow = std::clamp(place.index, bounds.start, bounds.end) - bounds.start;
    return RowOffset(pango.get()) + CursorX(pango.get(), ByteOfUnit(RowText(row), inRow));
}

RowShaping::Extent TextBoxGtk::CharacterExtent(std::size_t row, std::size_t index) const
{
    const GObjectPtr<PangoLayout> pango = RowLayout(row);
    const std::size_t inRow = index - box_.Layout().Row(row).start;
    PangoRectangle box;
    pango_layout_index_to_pos(pango.get(), ByteOfUnit(RowText(row), inRow), &box);
    return {RowOffset(pango.get()) + std::min(box.x, box.x + box.width), std::abs(box.width)};
}

// One step left or right across what is drawn, as the arrows go in GTK's view: in a row of
// right-to-left text, Right goes back in the text. Leaving the row is a step in the text.
RowShaping::VisualStep TextBoxGtk::StepVisually(TextPosition caret, bool right) const
{
    const std::size_t row = box_.Layout().RowOf(caret);
    const TextSpan bounds = box_.Layout().Row(row);
    const GObjectPtr<PangoLayout> pango = RowLayout(row);
    int byte = 0;
    int trailing = 0;
    pango_layout_move_cursor_visually(
        pango.get(), TRUE,
        ByteOfUnit(RowText(row), std::min(caret.index, bounds.end) - bounds.start), 0,
        right ? 1 : -1, &byte, &trailing);
    // Off the row's logical end the caret goes on to the next row, off its start back to the
    // row before, whichever way the row runs.
    if (byte == G_MAXINT)
        return {std::nullopt, true};
    if (byte < 0)
        return {std::nullopt, false};
    return {RowPosition(row, byte, trailing), right};
}

int TextBoxGtk::ComposedCursorX(TextPosition caret, const Composition& composition) const
{
    const std::size_t row = box_.Layout().RowOf(caret);
    const TextSpan bounds = box_.Layout().Row(row);
    const std::size_t caretInRow = std::min(caret.index, bounds.end) - bounds.start;
    const GObjectPtr<PangoLayout> pango = RowLayout(row);
    InsertComposition(pango.get(), caretInRow);
    const std::size_t cursor =
        DisplayUtf8(std::u16string_view(composition.text).substr(0, composition.cursor)).size();
    return RowOffset(pango.get()) +
           CursorX(pango.get(), ByteOfUnit(RowText(row), caretInRow) + static_cast<int>(cursor));
}

// The composed text stands at the caret, with the input method's own look over the row's.
void TextBoxGtk::InsertComposition(PangoLayout* pango, std::size_t caretInRow) const
{
    const std::string text = pango_layout_get_text(pango);
    const std::string composed = DisplayUtf8(box_.Composed().text);
    const auto at = static_cast<std::size_t>(
        ByteOfUnit(RowText(box_.Layout().RowOf(box_.Selection().Caret())), caretInRow));
    pango_layout_set_text(pango, (text.substr(0, at) + composed + text.substr(at)).c_str(), -1);
    PangoAttrList* shown = pango_layout_get_attributes(pango);
    const std::unique_ptr<PangoAttrList, PangoAttrListUnref> attributes(
        shown != nullptr ? pango_attr_list_copy(shown) : pango_attr_list_new());
    if (compositionAttributes_)
        pango_attr_list_splice(attributes.get(), compositionAttributes_.get(),
                               static_cast<gint>(at), static_cast<gint>(composed.size()));
    pango_layout_set_attributes(pango, attributes.get());
}

void TextBoxGtk::DrawRow(cairo_t* cr, const RowLook& look, GtkStyleContext* style)
{
    const std::u16string_view shown = RowText(look.row);
    const std::size_t caret = box_.Selection().Caret().index;
    const std::size_t caretInRow = std::min(caret, look.text.end) - look.text.start;
    const GObjectPtr<PangoLayout> pango = RowLayout(look.row);
    if (look.composing)
        InsertComposition(pango.get(), caretInRow);
    const double left = TextMargin + double(RowOffset(pango.get())) / PANGO_SCALE;
    gtk_render_layout(style, cr, left, look.top, pango.get());
    if (!look.selected.Empty() || look.lineBreakSelected)
        DrawSelection(cr, look, pango.get(), left, style);
    if (!look.caret)
        return;
    std::size_t byte = static_cast<std::size_t>(ByteOfUnit(shown, *look.caret - look.text.start));
    if (look.composing)
        byte +=
            DisplayUtf8(std::u16string_view(box_.Composed().text).substr(0, box_.Composed().cursor))
                .size();
    if (look.blockCaret)
        return DrawBlockCaret(cr, pango.get(), static_cast<int>(byte), left, look.top, style);
    gtk_render_insertion_cursor(style, cr, left, look.top, pango.get(), static_cast<int>(byte),
                                PANGO_DIRECTION_LTR);
}

namespace
{

GdkRGBA StyleColour(GtkStyleContext* style, const char* property)
{
    GdkRGBA* colour = nullptr;
    gtk_style_context_get(style, gtk_style_context_get_state(style), property, &colour, nullptr);
    const GdkRGBA value = colour != nullptr ? *colour : GdkRGBA{0, 0, 0, 1};
    gdk_rgba_free(colour);
    return value;
}

// Where GTK's view draws its block: over the character after the caret; past a row's end, as
// wide as the font's average character; nowhere where text of either direction meets there.
std::optional<PangoRectangle> BlockAt(PangoLayout* pango, int byte)
{
    PangoRectangle block;
    pango_layout_index_to_pos(pango, byte, &block);
    if (block.width != 0)
    {
        if (block.width < 0)
        {
            block.x += block.width;
            block.width = -block.width;
        }
        return block;
    }
    PangoRectangle strong;
    PangoRectangle weak;
    pango_layout_get_cursor_pos(pango, byte, &strong, &weak);
    if (strong.x != weak.x)
        return std::nullopt;
    PangoContext* context = pango_layout_get_context(pango);
    PangoFontMetrics* metrics =
        pango_context_get_metrics(context, pango_context_get_font_description(context), nullptr);
    block.width = pango_font_metrics_get_approximate_char_width(metrics);
    pango_font_metrics_unref(metrics);
    return block;
}

} // namespace

// Typing overwrites: the caret is a block in its colour, and the character under it is drawn
// again in the background's, as in GTK's own view.
void TextBoxGtk::DrawBlockCaret(cairo_t* cr, PangoLayout* pango, int byte, double left, double top,
                                GtkStyleContext* style) const
{
    const std::optional<PangoRectangle> block = BlockAt(pango, byte);
    if (!block)
        return gtk_render_insertion_cursor(style, cr, left, top, pango, byte, PANGO_DIRECTION_LTR);
    cairo_save(cr);
    cairo_rectangle(cr, left + double(block->x) / PANGO_SCALE, top,
                    double(block->width) / PANGO_SCALE, box_.View().RowHeight());
    cairo_clip(cr);
    const GdkRGBA caret = StyleColour(style, "caret-color");
    gdk_cairo_set_source_rgba(cr, &caret);
    cairo_paint(cr);
    const GdkRGBA background = StyleColour(style, "background-color");
    gdk_cairo_set_source_rgba(cr, &background);
    cairo_move_to(cr, left, top);
    pango_cairo_show_layout(cr, pango);
    cairo_restore(cr);
}

// The selected part drawn again over the row, in the selection's colours; right-to-left text
// within a row makes a selection of several pieces.
void TextBoxGtk::DrawSelection(cairo_t* cr, const RowLook& look, PangoLayout* pango, double left,
                               GtkStyleContext* style)
{
    const std::u16string_view shown = RowText(look.row);
    const double height = box_.View().RowHeight();
    const int width = gtk_widget_get_allocated_width(widget_);
    gtk_style_context_save(style);
    gtk_style_context_set_state(
        style,
        static_cast<GtkStateFlags>(gtk_style_context_get_state(style) | GTK_STATE_FLAG_SELECTED));
    cairo_save(cr);
    int* ranges = nullptr;
    int count = 0;
    if (!look.selected.Empty())
        pango_layout_line_get_x_ranges(pango_layout_get_line_readonly(pango, 0),
                                       ByteOfUnit(shown, look.selected.start - look.text.start),
                                       ByteOfUnit(shown, look.selected.end - look.text.start),
                                       &ranges, &count);
    for (int range = 0; range < count; ++range)
        cairo_rectangle(cr, left + double(ranges[2 * range]) / PANGO_SCALE, look.top,
                        double(ranges[2 * range + 1] - ranges[2 * range]) / PANGO_SCALE, height);
    g_free(ranges);
    if (look.lineBreakSelected)
    {
        PangoRectangle logical;
        pango_layout_get_extents(pango, nullptr, &logical);
        const double after = left + double(logical.width) / PANGO_SCALE;
        cairo_rectangle(cr, after, look.top, width - after, height);
    }
    cairo_clip(cr);
    gtk_render_background(style, cr, 0, look.top, width, height);
    gtk_render_layout(style, cr, left, look.top, pango);
    cairo_restore(cr);
    gtk_style_context_restore(style);
}
