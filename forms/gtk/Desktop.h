#pragma once

#include "forms/Controls.h"

#include <gdk/gdk.h>

// The rectangle that spans all monitors of the display.
TRect DesktopRect(GdkDisplay* display);
