/*
 * Keeps a text view's layout, scroll position, caret and drawing in step with its text, font and
 * size. A change of text, width or font first reaches the layout, then ConfigureAdjustment turns
 * the new row count into a scroll range, and a redraw is queued where needed. Changes of selection
 * meet in SelectionChanged, which scrolls, places the input method, restarts the caret's blinking
 * and informs a screen reader. Rows all have the height rowHeight_, so rows and pixels convert by
 * plain multiplication and division.
 */
#include "TextView.h"

#include "PangoAdvances.h"
#include "conversion/HexEscape.h"
#include "forms/StdCtrls.h"
#include "text/Scrolling.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

TextView::TextView(GtkWidget* widget)
    : widget_(widget),
      box_(
          GtkTextViewProfile(), PangoWords(), *this,
          [this](char32_t codePoint) { return AdvanceAlone(widget_, codePoint); },
          [this](std::u32string_view codePoints) { return AdvancesAlone(widget_, codePoints); })
{
}

TextView::~TextView()
{
    // The timer holds a bare pointer to this object and must not fire after it is gone. The
    // adjustment may outlive the view too, as others can hold it, so its handlers on the widget
    // are cut.
    if (blinkTimer_ != 0)
        g_source_remove(blinkTimer_);
    if (adjustment_)
        g_signal_handlers_disconnect_by_data(adjustment_.get(), widget_);
}

// A box that does not wrap breaks its rows only at line breaks.
int TextView::LayoutWidth(int width) const
{
    // About a million pixels once divided by PANGO_SCALE, which is 1024.
    if (!wordWrap_)
        return std::numeric_limits<int>::max() / 2;
    // In Pango units, not pixels. A widget narrower than its two margins gives 0 rather than a
    // negative width.
    return std::max(0, width - 2 * TextMargin) * PANGO_SCALE;
}

void TextView::SetWordWrap(bool wordWrap)
{
    wordWrap_ = wordWrap;
    // Before the first allocation there is no real width to lay out for; Allocated then applies
    // the flag through LayoutWidth.
    if (allocated_)
        layout_.SetWidth(LayoutWidth(gtk_widget_get_allocated_width(widget_)));
    ConfigureAdjustment();
    gtk_widget_queue_draw(widget_);
}

void TextView::StyleChanged()
{
    GObjectPtr<PangoLayout> zero(gtk_widget_create_pango_layout(widget_, "0"));
    int width = 0;
    pango_layout_get_pixel_size(zero.get(), &width, &rowHeight_);
    // Kept at 1 or more because RowAtY and PageRows divide by it.
    rowHeight_ = std::max(1, rowHeight_);
    // The style is updated for much besides the font (the window shown, a theme's colours, the
    // focus), and measuring every character again costs more than all the rest of a start.
    PangoContext* context = gtk_widget_get_pango_context(widget_);
    const PangoFontDescription* font = pango_context_get_font_description(context);
    const double resolution = pango_cairo_context_get_resolution(context);
    // The font and the resolution together decide the advances, so either one changing discards
    // those measured.
    if (!measuredFont_ || !pango_font_description_equal(font, measuredFont_.get()) ||
        resolution != measuredResolution_)
    {
        measuredFont_.reset(pango_font_description_copy(font));
        measuredResolution_ = resolution;
        layout_.ClearAdvances();
    }
    ConfigureAdjustment();
    gtk_widget_queue_draw(widget_);
}

void TextView::Allocated(int width, int height)
{
    height_ = height;
    allocated_ = true;
    // The width goes in before the adjustment is configured, because wrapping decides the number
    // of rows.
    layout_.SetWidth(LayoutWidth(width));
    ConfigureAdjustment();
}

void TextView::SetText(std::u16string text)
{
    SetTextWith([&] { return layout_.SetText(std::move(text)); });
}

void TextView::SetText(const TextSource& text)
{
    SetTextWith([&] { return layout_.SetText(text); });
}

void TextView::SetTextWith(const std::function<std::optional<TextChange>()>& set)
{
    // Both values are read before set runs, since they describe the scroll range of the old text.
    const double position = adjustment_ ? gtk_adjustment_get_value(adjustment_.get()) : 0;
    const double lastBefore = LastScrollPosition();
    const std::optional<TextChange> change = set();
    // No change means no side effects: the selection and scroll stay, the owner's Change is not
    // called and a screen reader hears nothing.
    if (!change)
        return;
    // Gives the adjustment the new text's range first, so that LastScrollPosition below answers
    // for the new text.
    TextReplaced();
    if (adjustment_)
        gtk_adjustment_set_value(adjustment_.get(),
                                 KeptScrollPosition(position, lastBefore, LastScrollPosition()));
    if (owner_ != nullptr)
        owner_->Change();
    TellOfChange(*change);
}

// A screen reader is told of the part that changed, which it reads, not of the whole.
void TextView::TellOfChange(const TextChange& change) const
{
    if (accessible_ == nullptr)
        return;
    // The removed text is already gone from the layout, so its length has to come with the change.
    // The deletion is told before the insertion, both at the same start.
    if (change.removedCharacters > 0)
        g_signal_emit_by_name(accessible_, "text-changed::delete",
                              static_cast<gint>(layout_.CharactersBefore(change.start)),
                              static_cast<gint>(change.removedCharacters));
    TellOfInsertion(change);
}

// Must be called while the text is still in the layout, as it counts the characters up to both
// ends. Accessibility offsets are in characters, while the layout's are in UTF-16 units, where one
// emoji can take two.
void TextView::TellOfRemoval(std::size_t start, std::size_t removed) const
{
    if (accessible_ == nullptr)
        return;
    const std::size_t first = layout_.CharactersBefore(start);
    g_signal_emit_by_name(accessible_, "text-changed::delete", static_cast<gint>(first),
                          static_cast<gint>(layout_.CharactersBefore(start + removed) - first));
}

void TextView::TellOfInsertion(const TextChange& change) const
{
    if (accessible_ != nullptr && change.insertedCharacters > 0)
        g_signal_emit_by_name(accessible_, "text-changed::insert",
                              static_cast<gint>(layout_.CharactersBefore(change.start)),
                              static_cast<gint>(change.insertedCharacters));
}

void TextView::TextReplaced()
{
    box_.Reset();
    ConfigureAdjustment();
    gtk_widget_queue_draw(widget_);
}

void TextView::Select(std::size_t anchor, std::size_t caret)
{
    selection_.SelectWithin(layout_, anchor, caret);
    SelectionChanged();
}

void TextView::SetHideSelection(bool hide)
{
    hideSelection_ = hide;
    gtk_widget_queue_draw(widget_);
}

std::string TextView::SelectedUtf8() const
{
    const std::u16string_view text = layout_.Text();
    return TextToUtf8(text.substr(selection_.Start(), selection_.End() - selection_.Start()));
}

void TextView::SetAdjustment(GtkAdjustment* adjustment)
{
    if (adjustment_)
        g_signal_handlers_disconnect_by_data(adjustment_.get(), widget_);
    // Without one from outside the view makes its own, so that drawing and scrolling have an
    // adjustment to read.
    if (adjustment == nullptr)
        adjustment = gtk_adjustment_new(0, 0, 0, 0, 0, 0);
    adjustment_.reset(GTK_ADJUSTMENT(g_object_ref_sink(adjustment)));
    g_signal_connect_swapped(adjustment, "value-changed", G_CALLBACK(gtk_widget_queue_draw),
                             widget_);
    ConfigureAdjustment();
}

// Sets the scroll range from the rows. With 40 rows of 18 pixels in a height of 200, the upper end
// is 720, the page 200 and the last position 520, so a value of 600 left from a longer text
// becomes 520. Five rows need only 90: the upper end is then the page itself and the only position
// is 0.
void TextView::ConfigureAdjustment()
{
    if (!adjustment_)
        return;
    const double total = static_cast<double>(layout_.RowCount()) * rowHeight_;
    const double page = std::max(height_, 1);
    gtk_adjustment_configure(
        adjustment_.get(),
        std::clamp(gtk_adjustment_get_value(adjustment_.get()), 0.0, std::max(0.0, total - page)),
        0, std::max(total, page), rowHeight_, std::max<double>(rowHeight_, page - rowHeight_),
        page);
}

double TextView::LastScrollPosition() const
{
    if (!adjustment_)
        return 0;
    return gtk_adjustment_get_upper(adjustment_.get()) -
           gtk_adjustment_get_page_size(adjustment_.get());
}

std::size_t TextView::RowAtY(double y) const
{
    // With rows of 18 pixels scrolled by 100, y 30 gives 130 / 18, row 7. Points above the first
    // row or below the last one count as those rows, as when a drag leaves the view.
    const double row = std::floor((y + gtk_adjustment_get_value(adjustment_.get())) / rowHeight_);
    return static_cast<std::size_t>(
        std::clamp(row, 0.0, static_cast<double>(layout_.RowCount() - 1)));
}

// Scrolls by the least that shows the caret's whole row. Row 12 of 18 pixels spans 216 to 234; in
// a height of 200 scrolled to 0 the value becomes 34.
void TextView::ScrollToCaret()
{
    const double top = static_cast<double>(layout_.RowOf(selection_.Caret())) * rowHeight_;
    const double value = gtk_adjustment_get_value(adjustment_.get());
    if (top < value)
        gtk_adjustment_set_value(adjustment_.get(), top);
    else if (top + rowHeight_ > value + height_)
        gtk_adjustment_set_value(adjustment_.get(), top + rowHeight_ - height_);
}

void TextView::SelectionMoved(View view)
{
    SelectionChanged(view);
}

// As GTK's view: a page is nine tenths of the view, and the caret moves as far, from the middle
// of its row.
long TextView::PageRows() const
{
    // At least one row, so that paging moves the caret even in a very low view.
    return std::max(1L, std::lround(0.9 * height_ / rowHeight_));
}

bool TextView::ScrollPage(bool down)
{
    const double value = gtk_adjustment_get_value(adjustment_.get());
    const double last = LastScrollPosition();
    // False at the end already reached tells the caller that nothing scrolled.
    if ((!down && value <= 0) || (down && value >= last))
        return false;
    const double page = 0.9 * height_;
    // From 100 in a height of 200 a page down aims at 280, and stops at 250 if that is the last
    // position.
    gtk_adjustment_set_value(adjustment_.get(),
                             std::clamp(value + (down ? page : -page), 0.0, last));
    return true;
}

void TextView::SelectionChanged(View view)
{
    // Scrolling comes first, so that the input method is placed by the final position.
    if (view == View::ShowCaret)
        ScrollToCaret();
    PlaceInputMethod();
    RestartBlinking();
    gtk_widget_queue_draw(widget_);
    if (!selection_.Empty())
        ClaimPrimarySelection();
    if (accessible_ != nullptr)
    {
        g_signal_emit_by_name(
            accessible_, "text-caret-moved",
            static_cast<gint>(layout_.CharactersBefore(selection_.Caret().index)));
        // Only a selection that changes is news, as in GTK's view: not a caret moving with
        // nothing selected.
        const std::pair selected{selection_.Start(), selection_.End()};
        const bool wasEmpty = toldSelection_.first == toldSelection_.second;
        // Going from an empty selection at 3 to one at 5 is silent, but going from 3 to 7 selected
        // to a bare caret at 7 is told, because a selection was lost.
        if (selected != toldSelection_ && !(wasEmpty && selection_.Empty()))
            g_signal_emit_by_name(accessible_, "text-selection-changed");
        toldSelection_ = selected;
    }
}

void TextView::FocusChanged(bool focused)
{
    if (inputMethod_ && focused)
    {
        gtk_im_context_focus_in(inputMethod_.get());
        PlaceInputMethod();
    }
    else if (inputMethod_)
        gtk_im_context_focus_out(inputMethod_.get());
    RestartBlinking();
    gtk_widget_queue_draw(widget_);
}

// The caret blinks as the desktop's settings say, and stays on after a while without input.
void TextView::RestartBlinking()
{
    // Each restart shows the caret at once, so it stays visible while the user types or moves it.
    caretShown_ = true;
    if (blinkTimer_ != 0)
        g_source_remove(std::exchange(blinkTimer_, 0));
    gboolean blink = FALSE;
    gint period = 0;
    g_object_get(gtk_widget_get_settings(widget_), "gtk-cursor-blink", &blink,
                 "gtk-cursor-blink-time", &period, nullptr);
    if (!blink || period <= 0 || !gtk_widget_has_focus(widget_))
        return;
    blinkingSince_ = g_get_monotonic_time();
    // The period covers one showing and one hiding, so 1200 milliseconds toggle the caret every
    // 600.
    blinkTimer_ = g_timeout_add(static_cast<guint>(period / 2), Blink, this);
}

gboolean TextView::Blink(gpointer data)
{
    auto& view = *static_cast<TextView*>(data);
    gint timeout = 0;
    g_object_get(gtk_widget_get_settings(view.widget_), "gtk-cursor-blink-timeout", &timeout,
                 nullptr);
    // The setting is in seconds and the clock in microseconds. Widening before the multiplication
    // matters, as a 32-bit int would overflow from 2148 seconds on.
    const bool timedOut = g_get_monotonic_time() - view.blinkingSince_ > gint64{timeout} * 1000000;
    view.caretShown_ = timedOut || !view.caretShown_;
    gtk_widget_queue_draw(view.widget_);
    if (!timedOut)
        return G_SOURCE_CONTINUE;
    // Returning G_SOURCE_REMOVE ends the source, so its id is cleared lest RestartBlinking or the
    // destructor remove it again.
    view.blinkTimer_ = 0;
    return G_SOURCE_REMOVE;
}

void TextView::Draw(cairo_t* cr)
{
    GtkStyleContext* style = gtk_widget_get_style_context(widget_);
    gtk_render_background(style, cr, 0, 0, gtk_widget_get_allocated_width(widget_), height_);
    const double value = gtk_adjustment_get_value(adjustment_.get());
    // Starts at the row under the top edge and stops at the first one wholly below the view, so
    // the cost follows the view's height, not the text's length.
    const std::size_t first = RowAtY(0);
    for (std::size_t row = first; row < layout_.RowCount(); ++row)
    {
        // Negative for a row cut by the top edge: scrolled by 100, row 5 of 18 pixels starts at
        // -10.
        const double y = static_cast<double>(row) * rowHeight_ - value;
        if (y >= height_)
            break;
        DrawRow(cr, row, y, style);
    }
}
