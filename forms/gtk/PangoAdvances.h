#pragma once

// The advance of each character as Pango draws it alone, in a widget's font: what the layout
// wraps a text box's rows by.

#include <gtk/gtk.h>
#include <string_view>
#include <vector>

int AdvanceAlone(GtkWidget* widget, char32_t codePoint);
// The same for many characters at once, in their order: a paste of 20,000 different
// ideographs costs about what 20,000 ideographs cost to draw, not 20,000 layouts.
std::vector<int> AdvancesAlone(GtkWidget* widget, std::u32string_view codePoints);
