/*
 * Reads the same facts from a memo box and from GTK's own text view, so that the two can be
 * compared: caret, scroll position, hidden pointer and drawn pixels. The stock view is found
 * through the focus, so its window must be active when it is asked for. Drawing goes to an image
 * in memory, whose columns can then be searched for dark pixels.
 */
#include "GtkParity.h"

#include "MemoNative.h"

#include <algorithm>
#include <stdexcept>

GtkWindow* GtkParity::ActiveWindow()
{
    GtkWindow* active = nullptr;
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* item = toplevels; item != nullptr; item = item->next)
        if (gtk_window_is_active(GTK_WINDOW(item->data)))
            active = GTK_WINDOW(item->data);
    // Frees the list alone; the windows in it belong to GTK, so the pointer kept in active
    // outlives it.
    g_list_free(toplevels);
    return active;
}

GtkWidget* GtkParity::FocusedWidget()
{
    GtkWindow* active = ActiveWindow();
    return active != nullptr ? gtk_window_get_focus(active) : nullptr;
}

GtkTextView* GtkParity::FocusedStockView()
{
    GtkWidget* focused = FocusedWidget();
    if (!GTK_IS_TEXT_VIEW(focused))
        throw std::logic_error("no stock view has the focus");
    return GTK_TEXT_VIEW(focused);
}

int GtkParity::CaretOf(TMemo& memo)
{
    return static_cast<int>(
        TextBoxGtk::Of(memo.NativeControl().view).Box().Selection().Caret().index);
}

// GTK counts characters, so the text before the caret is converted to count UTF-16 units instead:
// with the caret after "a😀" GTK's offset is 2, and this gives 3.
int GtkParity::CaretOf(GtkTextView* view)
{
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(view);
    GtkTextIter start;
    GtkTextIter caret;
    gtk_text_buffer_get_start_iter(buffer, &start);
    gtk_text_buffer_get_iter_at_mark(buffer, &caret, gtk_text_buffer_get_insert(buffer));
    gchar* before = gtk_text_buffer_get_text(buffer, &start, &caret, TRUE);
    glong units = 0;
    gunichar2* utf16 = g_utf8_to_utf16(before, -1, nullptr, &units, nullptr);
    g_free(utf16);
    g_free(before);
    return static_cast<int>(units);
}

double GtkParity::ScrollOf(TMemo& memo)
{
    return TextBoxGtk::Of(memo.NativeControl().view).Box().View().Position();
}

double GtkParity::ScrollOf(GtkTextView* view)
{
    return gtk_adjustment_get_value(gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(view)));
}

namespace
{

bool IsBlank(GdkWindow* window)
{
    GdkCursor* cursor = window != nullptr ? gdk_window_get_cursor(window) : nullptr;
    // A window without a cursor of its own, or not yet realized, counts as showing the pointer.
    return cursor != nullptr && gdk_cursor_get_cursor_type(cursor) == GDK_BLANK_CURSOR;
}

} // namespace

bool GtkParity::PointerHidden(TMemo& memo)
{
    return IsBlank(gtk_widget_get_window(memo.NativeControl().view));
}

bool GtkParity::PointerHidden(GtkTextView* view)
{
    return IsBlank(gtk_text_view_get_window(view, GTK_TEXT_WINDOW_TEXT));
}

GtkParity::Surface GtkParity::Drawn(GtkWidget* widget)
{
    // A widget is drawn once it has its size: after a new text, not before its window's next
    // frame, unless its window is laid out at once.
    gtk_container_check_resize(GTK_CONTAINER(gtk_widget_get_toplevel(widget)));
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24,
                                               gtk_widget_get_allocated_width(widget),
                                               gtk_widget_get_allocated_height(widget)));
    cairo_t* cr = cairo_create(surface.get());
    // A new image starts out black, which would count as dark wherever the widget paints nothing.
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    gtk_widget_draw(widget, cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface.get());
    return surface;
}

int GtkParity::DarkPixels(cairo_surface_t* surface, int x, int top, int height)
{
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int bottom = std::min(top + height, cairo_image_surface_get_height(surface));
    int dark = 0;
    // Rows outside the image are skipped, and a column outside it gives 0.
    for (int y = std::max(0, top); x >= 0 && x < width && y < bottom; ++y)
    {
        const unsigned char* pixel = data + y * stride + x * 4;
        // Dark means the three colour bytes average below 128: 100, 120 and 150 add up to 370,
        // under 384, and count. The fourth byte carries no colour in RGB24.
        dark += (pixel[0] + pixel[1] + pixel[2]) < 3 * 128 ? 1 : 0;
    }
    return dark;
}
