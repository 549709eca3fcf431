#pragma once

// Between ATK's terms and the box's: ATK counts characters, the box UTF-16 code units, and an
// accessible stands for the widget of one box.

#include "TextBoxGtk.h"

#include <atk/atk.h>
#include <cstddef>
#include <gtk/gtk-a11y.h>

inline TextBoxGtk* AccessibleView(gpointer accessible)
{
    GtkWidget* widget = gtk_accessible_get_widget(GTK_ACCESSIBLE(accessible));
    return widget != nullptr ? &TextBoxGtk::Of(widget) : nullptr;
}

// An offset before the text stands for its end, as in GTK's view.
inline std::size_t UnitsOf(const TextBox& box, gint offset)
{
    return offset < 0 ? box.Text().size()
                      : box.Layout().UnitsOfCharacters(static_cast<std::size_t>(offset));
}

inline gint OffsetOf(const TextBox& box, std::size_t units)
{
    return static_cast<gint>(box.Layout().CharactersBefore(units));
}
