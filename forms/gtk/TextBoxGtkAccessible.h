#pragma once

#include <glib-object.h>

// The accessible of the text view: screen readers read its text, caret and selection, and
// write an editable one.
GType TextBoxAccessibleType();
