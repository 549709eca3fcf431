#pragma once

// How the text of a view looks, as a screen reader asks: one run of the view's own look over the
// whole text, and that look, attribute by attribute, as GTK's text view tells it.

#include <atk/atk.h>
#include <gtk/gtk.h>

AtkAttributeSet* RunAttributes(AtkText* accessible, gint offset, gint* start, gint* end);
AtkAttributeSet* DefaultAttributes(AtkText* accessible);
