/*
 * Carries GTK's events into the box and the box's news out to GTK. A style or size change sets the
 * box's font height or its extent, and the box answers through the overrides here, which queue a
 * redraw, configure the adjustment, claim the primary selection or emit ATK signals. Scrolling
 * runs both ways: the adjustment's value-changed signal scrolls the box, and ViewChanged writes
 * the box's scroll bar back. Across the text the box counts in Pango units, down it in pixels. The
 * blink timer and the adjustment's handler hold a bare pointer to this object, so neither may
 * outlive it.
 */
#include "TextBoxGtk.h"

#include "PangoAdvances.h"
#include "PangoWords.h"
#include "forms/StdCtrls.h"

#include <algorithm>
#include <cmath>

// widget_ is declared before box_, so both measuring callbacks find it set even if the box calls
// them while it is being built. Members declared after box_ are not yet initialised at that point,
// though the box already has *this as its platform.
TextBoxGtk::TextBoxGtk(GtkWidget* widget)
    : widget_(widget),
      box_(
          GtkTextViewProfile(), PangoWords(), *this,
          [this](char32_t codePoint) { return AdvanceAlone(widget_, codePoint); },
          [this](std::u32string_view codePoints) { return AdvancesAlone(widget_, codePoints); })
{
}

TextBoxGtk::~TextBoxGtk()
{
    if (blinkTimer_ != 0)
        g_source_remove(blinkTimer_);
    if (adjustment_)
        g_signal_handlers_disconnect_by_data(adjustment_.get(), this);
}

// The style is updated for much besides the font (the window shown, a theme's colours, the
// focus), and measuring every character again costs more than all the rest of a start.
void TextBoxGtk::StyleChanged()
{
    PangoContext* context = gtk_widget_get_pango_context(widget_);
    const PangoFontDescription* font = pango_context_get_font_description(context);
    const double resolution = pango_cairo_context_get_resolution(context);
    // The resolution is compared as well, since the same font at another resolution has other
    // advances. A redraw is still needed when both match, because colours may have changed.
    if (measuredFont_ && pango_font_description_equal(font, measuredFont_.get()) &&
        resolution == measuredResolution_)
        return Redraw();
    measuredFont_.reset(pango_font_description_copy(font));
    measuredResolution_ = resolution;
    GObjectPtr<PangoLayout> zero(gtk_widget_create_pango_layout(widget_, "0"));
    int width = 0;
    int height = 0;
    pango_layout_get_pixel_size(zero.get(), &width, &height);
    box_.SetFont(height);
}

void TextBoxGtk::Allocated(int width, int height)
{
    // The width goes in Pango units and the height in pixels: a widget 204 wide gives (204 - 4) *
    // 1024 = 204800. A widget narrower than its two margins gives 0, not a negative width.
    box_.SetSize(std::max(0, width - 2 * TextMargin) * PANGO_SCALE, height);
    PlaceEmojiOpener();
}

ViewPoint TextBoxGtk::PointOf(double x, double y) const
{
    // The x 12 becomes (12 - 2) * 1024 = 10240, and Rectangle turns 10240 back into 12. A point in
    // the left margin has a negative x.
    return {static_cast<int>(std::lround((x - TextMargin) * PANGO_SCALE)), y};
}

GdkRectangle TextBoxGtk::Rectangle(const TextBox::Box& box) const
{
    return {TextMargin + box.x / PANGO_SCALE, static_cast<int>(std::lround(box.top)),
            box.width / PANGO_SCALE, box.height};
}

void TextBoxGtk::SetAdjustment(GtkAdjustment* adjustment)
{
    // The old adjustment may live on in other hands, so its handler goes while adjustment_ still
    // points at it; otherwise it would go on scrolling this box.
    if (adjustment_)
        g_signal_handlers_disconnect_by_data(adjustment_.get(), this);
    if (adjustment == nullptr)
        adjustment = gtk_adjustment_new(0, 0, 0, 0, 0, 0);
    // Sinking takes over the floating reference of a new adjustment and adds a reference to one
    // already owned, so adjustment_ holds one of its own either way.
    adjustment_.reset(GTK_ADJUSTMENT(g_object_ref_sink(adjustment)));
    g_signal_connect(adjustment, "value-changed",
                     G_CALLBACK(+[](GtkAdjustment* moved, TextBoxGtk* self) {
                         self->box_.ScrollToBarPosition(gtk_adjustment_get_value(moved));
                     }),
                     this);
    ViewChanged();
}

void TextBoxGtk::Redraw()
{
    gtk_widget_queue_draw(widget_);
}

void TextBoxGtk::ViewChanged()
{
    if (!adjustment_)
        return;
    const ScrollBar bar = box_.View().Bar();
    // Where the value differs, this emits value-changed, so the handler set in SetAdjustment calls
    // back into the box before this returns.
    gtk_adjustment_configure(adjustment_.get(), bar.position, bar.lower, bar.upper, bar.step,
                             bar.pageStep, bar.page);
}

void TextBoxGtk::SelectionMoved()
{
    PlaceInputMethod();
    // A caret that merely moves leaves the primary selection with whichever program holds it.
    if (!box_.Selection().Empty())
        ClaimPrimarySelection();
}

void TextBoxGtk::TextChanged()
{
    if (owner_ != nullptr)
        owner_->Change();
}

bool TextBoxGtk::TextChangedWhole()
{
    return owner_ == nullptr || owner_->ChangeWhole();
}

void TextBoxGtk::ChangeTakenBack()
{
    if (owner_ != nullptr)
        owner_->ChangeTakenBack();
}

// ATK counts characters where the box counts UTF-16 code units.
void TextBoxGtk::Tell(const AccessibleNews& news)
{
    if (accessible_ == nullptr)
        return;
    const TextLayout& layout = box_.Layout();
    const auto first = static_cast<gint>(layout.CharactersBefore(news.span.start));
    // With one emoji of two code units ahead of the span 2 to 5, first is 1 and the count is 4 - 1
    // = 3. The layout must still hold the span when a removal is told.
    const auto count = [&]
    { return static_cast<gint>(layout.CharactersBefore(news.span.end)) - first; };
    switch (news.kind)
    {
    case AccessibleNews::Kind::Removing:
        return g_signal_emit_by_name(accessible_, "text-changed::delete", first, count());
    case AccessibleNews::Kind::Inserted:
        return g_signal_emit_by_name(accessible_, "text-changed::insert", first, count());
    case AccessibleNews::Kind::CaretMoved:
        return g_signal_emit_by_name(accessible_, "text-caret-moved", first);
    case AccessibleNews::Kind::SelectionChanged:
        return g_signal_emit_by_name(accessible_, "text-selection-changed");
    case AccessibleNews::Kind::TextChanged:
        return;
    }
}

void TextBoxGtk::FocusChanged(bool focused)
{
    if (inputMethod_ && focused)
        gtk_im_context_focus_in(inputMethod_.get());
    else if (inputMethod_)
        gtk_im_context_focus_out(inputMethod_.get());
    box_.SetFocused(focused);
    PlaceInputMethod();
    RestartBlinking(CaretBlink::Cause::Focus);
    // The emoji chooser has closed and given the focus back.
    if (focused && emojiOpener_ != nullptr)
        gtk_widget_hide(emojiOpener_);
}

// The caret blinks as the desktop's settings say, and stays on after a while without input.
void TextBoxGtk::RestartBlinking(CaretBlink::Cause cause)
{
    // The id is zeroed as the source is removed, so neither the destructor nor a later restart
    // removes it twice.
    if (blinkTimer_ != 0)
        g_source_remove(std::exchange(blinkTimer_, 0));
    CaretBlink::Settings settings;
    // g_object_get writes a whole gboolean, which is an int, so the answer lands in a local first.
    gboolean blinks = FALSE;
    g_object_get(gtk_widget_get_settings(widget_), "gtk-cursor-blink", &blinks,
                 "gtk-cursor-blink-time", &settings.periodMilliseconds, "gtk-cursor-blink-timeout",
                 &settings.timeoutSeconds, nullptr);
    settings.blinks = blinks != FALSE;
    const std::optional<int> wait =
        blink_.Restart(settings, gtk_widget_has_focus(widget_), cause, g_get_monotonic_time());
    box_.SetCaretShown(blink_.Shown());
    if (wait)
        blinkTimer_ = g_timeout_add(static_cast<guint>(*wait), Blink, this);
}

gboolean TextBoxGtk::Blink(gpointer data)
{
    auto& self = *static_cast<TextBoxGtk*>(data);
    // Returning G_SOURCE_REMOVE ends this source, so its id is forgotten before anything could try
    // to remove it. Each turn sets a new one-shot timer, as the wait may differ from turn to turn;
    // no wait leaves the caret as it is.
    self.blinkTimer_ = 0;
    const std::optional<int> wait = self.blink_.Turn(g_get_monotonic_time());
    self.box_.SetCaretShown(self.blink_.Shown());
    if (wait)
        self.blinkTimer_ = g_timeout_add(static_cast<guint>(*wait), Blink, data);
    return G_SOURCE_REMOVE;
}

void TextBoxGtk::Draw(cairo_t* cr)
{
    GtkStyleContext* style = gtk_widget_get_style_context(widget_);
    const Viewport& view = box_.View();
    gtk_render_background(style, cr, 0, 0, gtk_widget_get_allocated_width(widget_), view.Height());
    // Rows are drawn from the first in view to the first whose top lies at or below the bottom
    // edge, so a row cut off by that edge is still drawn and a long text costs no more than a
    // short one.
    for (std::size_t row = view.FirstRow(); row < box_.Layout().RowCount(); ++row)
    {
        const RowLook look = box_.Look(row);
        if (look.top >= view.Height())
            break;
        DrawRow(cr, look, style);
    }
}
