#pragma once

// Words as GTK's own text view finds them: Pango's word boundaries, by the rules of the script.

#include "text/WordRule.h"

const WordRule& PangoWords();
