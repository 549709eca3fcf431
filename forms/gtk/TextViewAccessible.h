#pragma once

#include <glib-object.h>

// The accessible of the read-only view: screen readers read its text, caret and selection.
GType TextViewAccessibleType();
