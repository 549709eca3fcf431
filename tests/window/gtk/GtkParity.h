#pragma once

// What the GTK parity tests read of a box beyond the shared driver: the caret, the view's
// scroll position, the pointer's shape and the pixels drawn, of Kelvorn's boxes and of GTK's
// own text view alike.

#include <cairo.h>
#include <gtk/gtk.h>
#include <memory>
#include <string>

class TMemo;

namespace GtkParity
{

// The window that has the keyboard now, and the widget it gives the keys to.
GtkWindow* ActiveWindow();
GtkWidget* FocusedWidget();
// The stock view the stock box made, once it has the focus.
GtkTextView* FocusedStockView();

// The caret in UTF-16 code units, and how far the view is scrolled, in pixels.
int CaretOf(TMemo& memo);
int CaretOf(GtkTextView* view);
double ScrollOf(TMemo& memo);
double ScrollOf(GtkTextView* view);

// Whether the pointer is hidden over the text, as typing hides it.
bool PointerHidden(TMemo& memo);
bool PointerHidden(GtkTextView* view);

struct SurfaceFree
{
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceFree>;
// The widget drawn as it is now into an image of its size.
Surface Drawn(GtkWidget* widget);
// How many pixels of the column at x, from top for height rows, are dark.
int DarkPixels(cairo_surface_t* surface, int x, int top, int height);

} // namespace GtkParity
