#pragma once

#include "GObjectPtr.h"
#include "forms/Forms.h"

#include <gtk/gtk.h>

// A form is a top-level window whose client area is a fixed container.
struct TForm::Native
{
    Native();
    ~Native();
    Native(const Native&) = delete;
    Native& operator=(const Native&) = delete;

    GtkWindow* window;
    GtkFixed* fixed;
    GObjectPtr<GtkCssProvider> style;
    bool placed = false;
};
