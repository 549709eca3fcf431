#pragma once

// Words and characters as GTK's own text view finds them: Pango's boundaries, by the rules of
// the script.

#include "text/ScriptWords.h"

const ScriptWords& PangoWords();
