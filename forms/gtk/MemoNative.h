#pragma once

#include "TextBoxGtk.h"
#include "forms/StdCtrls.h"

#include <gtk/gtk.h>

// A memo is its text box in a scrolled window with a sunken frame.
struct TMemo::Native
{
    explicit Native(TMemo& owner);
    ~Native();
    Native(const Native&) = delete;
    Native& operator=(const Native&) = delete;

    TextBoxGtk& Box() const { return TextBoxGtk::Of(view); }
    // Puts the memo's settings into effect.
    void Apply(const TMemo& memo);

    GtkWidget* scrolled;
    GtkWidget* view;
};
