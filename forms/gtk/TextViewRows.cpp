// The rows in sight, shaped by Pango as GTK's own text view shapes them: what is drawn, where
// a click lands, what a selection covers and where the arrows take the caret all come from the
// shaped row, so that every script, right to left included, draws and edits as there. The
// layout's cached advances wrap the rows; a row whose text runs right to left stands against
// the right edge, as a paragraph of it does in GTK's view.

#include "DisplayText.h"
#include "PangoWords.h"
#include "TextView.h"
#include "text/Surrogates.h"

#include <algorithm>
#include <cmath>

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

} // namespace

std::u16string_view TextView::RowText(std::size_t row) const
{
    const TextRow& bounds = layout_.Row(row);
    return std::u16string_view(layout_.Text()).substr(bounds.start, bounds.end - bounds.start);
}

GObjectPtr<PangoLayout> TextView::RowLayout(std::size_t row) const
{
    const std::string utf8 = DisplayUtf8(RowText(row));
    GObjectPtr<PangoLayout> pango(gtk_widget_create_pango_layout(widget_, nullptr));
    pango_layout_set_text(pango.get(), utf8.data(), static_cast<int>(utf8.size()));
    PangoAttrList* attributes = PlainAdvances();
    pango_layout_set_attributes(pango.get(), attributes);
    pango_attr_list_unref(attributes);
    // The tab stops the layout counted with.
    PangoTabArray* tabs =
        pango_tab_array_new_with_positions(1, FALSE, PANGO_TAB_LEFT, layout_.AdvanceOf(U'\t'));
    pango_layout_set_tabs(pango.get(), tabs);
    pango_tab_array_free(tabs);
    return pango;
}

int TextView::RowLeft(PangoLayout* pango) const
{
    int left = TextMargin * PANGO_SCALE;
    if (IsRightToLeft(pango))
    {
        PangoRectangle logical;
        pango_layout_get_extents(pango, nullptr, &logical);
        left += std::max(0, layout_.Width() - logical.width);
    }
    return left;
}

bool TextView::RunsRightToLeft(std::size_t row) const
{
    return IsRightToLeft(RowLayout(row).get());
}

// The place in row that Pango names by a byte of its text and the characters after it.
TextPosition TextView::RowPosition(std::size_t row, int byte, int trailing) const
{
    const TextRow& bounds = layout_.Row(row);
    std::size_t index = bounds.start + UnitOfByte(RowText(row), byte);
    if (trailing > 0)
        index = std::min(NextCursorStop(Text(), index), bounds.end);
    return {index, index == bounds.end && layout_.IsWrapped(row)};
}

PointerPlace TextView::PlaceAt(double x, double y)
{
    const TextPosition caret = PositionAt(x, y);
    const double below = static_cast<double>(layout_.RowCount()) * rowHeight_ -
                         gtk_adjustment_get_value(adjustment_.get());
    return {caret, CharacterAt(x, y), y >= below};
}

TextView::RowHit TextView::HitAt(double x, double y) const
{
    RowHit hit{RowAtY(y)};
    const GObjectPtr<PangoLayout> pango = RowLayout(hit.row);
    pango_layout_xy_to_index(pango.get(),
                             static_cast<int>(std::lround(x * PANGO_SCALE)) - RowLeft(pango.get()),
                             0, &hit.byte, &hit.trailing);
    return hit;
}

std::size_t TextView::CharacterAt(double x, double y)
{
    const RowHit hit = HitAt(x, y);
    return RowPosition(hit.row, hit.byte, 0).index;
}

TextPosition TextView::PositionAt(double x, double y)
{
    const RowHit hit = HitAt(x, y);
    return RowPosition(hit.row, hit.byte, hit.trailing);
}

GdkRectangle TextView::CharacterBox(std::size_t index) const
{
    const std::size_t row = layout_.RowOf({index, false});
    const GObjectPtr<PangoLayout> pango = RowLayout(row);
    PangoRectangle box;
    pango_layout_index_to_pos(pango.get(), ByteOfUnit(RowText(row), index - layout_.Row(row).start),
                              &box);
    const double top =
        static_cast<double>(row) * rowHeight_ - gtk_adjustment_get_value(adjustment_.get());
    return {(RowLeft(pango.get()) + std::min(box.x, box.x + box.width)) / PANGO_SCALE,
            static_cast<int>(std::lround(top)), std::abs(box.width) / PANGO_SCALE, rowHeight_};
}

// One step left or right across what is drawn, as the arrows go in GTK's view: in a row of
// right-to-left text, Right goes back in the text. Leaving the row is a step in the text.
TextBoxHost::VisualStep TextView::StepVisually(TextPosition caret, bool right) const
{
    const std::size_t row = layout_.RowOf(caret);
    const TextRow& bounds = layout_.Row(row);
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

void TextView::DrawRow(cairo_t* cr, std::size_t row, double y, GtkStyleContext* style)
{
    const TextRow& bounds = layout_.Row(row);
    const std::u16string_view shown = RowText(row);
    const TextPosition caret = selection_.Caret();
    const bool caretRow = layout_.RowOf(caret) == row;
    const std::size_t caretInRow = std::min(caret.index, bounds.end) - bounds.start;
    const GObjectPtr<PangoLayout> pango = RowLayout(row);
    const bool composing = caretRow && !preedit_.empty();
    if (composing)
        InsertPreedit(pango.get(), caretInRow);
    const double left = double(RowLeft(pango.get())) / PANGO_SCALE;
    gtk_render_layout(style, cr, left, y, pango.get());

    const bool focused = gtk_widget_has_focus(widget_);
    const std::size_t start = std::max(selection_.Start(), bounds.start);
    const std::size_t end = std::min(selection_.End(), bounds.end);
    // A selected line break shows as selected room up to the right edge.
    const bool breakSelected = box_.Profile().selectedLineBreakFillsRow &&
                               selection_.End() > bounds.end && selection_.Start() <= bounds.end &&
                               !layout_.IsWrapped(row) && row + 1 < layout_.RowCount();
    // The box's own menu takes the keyboard, yet what it acts on stays in sight.
    const bool menuOpen = menu_ != nullptr && gtk_widget_get_mapped(menu_);
    if ((focused || menuOpen || !hideSelection_) && !selection_.Empty() &&
        (start < end || breakSelected))
    {
        gtk_style_context_save(style);
        gtk_style_context_set_state(style,
                                    static_cast<GtkStateFlags>(gtk_style_context_get_state(style) |
                                                               GTK_STATE_FLAG_SELECTED));
        cairo_save(cr);
        // Right-to-left text within a row makes a selection of several pieces.
        int* ranges = nullptr;
        int count = 0;
        if (start < end)
            pango_layout_line_get_x_ranges(pango_layout_get_line_readonly(pango.get(), 0),
                                           ByteOfUnit(shown, start - bounds.start),
                                           ByteOfUnit(shown, end - bounds.start), &ranges, &count);
        for (int range = 0; range < count; ++range)
            cairo_rectangle(cr, left + double(ranges[2 * range]) / PANGO_SCALE, y,
                            double(ranges[2 * range + 1] - ranges[2 * range]) / PANGO_SCALE,
                            rowHeight_);
        g_free(ranges);
        if (breakSelected)
        {
            PangoRectangle logical;
            pango_layout_get_extents(pango.get(), nullptr, &logical);
            const double after = left + double(logical.width) / PANGO_SCALE;
            cairo_rectangle(cr, after, y, gtk_widget_get_allocated_width(widget_) - after,
                            rowHeight_);
        }
        cairo_clip(cr);
        gtk_render_background(style, cr, 0, y, gtk_widget_get_allocated_width(widget_), rowHeight_);
        gtk_render_layout(style, cr, left, y, pango.get());
        cairo_restore(cr);
        gtk_style_context_restore(style);
    }

    if (focused && caretShown_ && caretRow)
    {
        std::size_t index = static_cast<std::size_t>(ByteOfUnit(shown, caretInRow));
        if (composing)
            index += static_cast<std::size_t>(
                g_utf8_offset_to_pointer(preedit_.c_str(), preeditCursor_) - preedit_.c_str());
        gtk_render_insertion_cursor(style, cr, left, y, pango.get(), static_cast<int>(index),
                                    PANGO_DIRECTION_LTR);
    }
}
