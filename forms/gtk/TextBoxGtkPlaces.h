#pragma once

// Where the text of a view stands, as a screen reader asks: a character's place on the screen
// or in the window, the character at a point, and a part of the text scrolled into sight.

#include <atk/atk.h>

void GetCharacterExtents(AtkText* accessible, gint offset, gint* x, gint* y, gint* width,
                         gint* height, AtkCoordType coordinates);
gint GetOffsetAtPoint(AtkText* accessible, gint x, gint y, AtkCoordType coordinates);
gboolean ScrollSubstringTo(AtkText* accessible, gint start, gint end, AtkScrollType type);
