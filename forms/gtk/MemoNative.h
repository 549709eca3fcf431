#pragma once

#include "forms/StdCtrls.h"

#include <gtk/gtk.h>

// A memo is a source view (for its undo history) in a scrolled window with a sunken frame.
struct TMemo::Native
{
    explicit Native(TMemo& owner);
    ~Native();
    Native(const Native&) = delete;
    Native& operator=(const Native&) = delete;

    std::string Utf8Text() const;
    // Replaces the selection with text as one user action, as typing would.
    void InsertAsUser(std::string_view utf8);
    void ScrollToCaret();

    TMemo& owner;
    GtkWidget* scrolled;
    GtkTextView* view;
    GtkTextBuffer* buffer;
    bool inUserAction = false;
    bool changedInUserAction = false;
};
