#pragma once

// A span of a text view's text as UI Automation's Text pattern hands it out. It holds the
// window, not the view, and clamps itself to the text as it is when asked, so that a client
// may keep it across edits and after the window is gone.

#include "AutomationDeclarations.h"
#include "text/TextUnits.h"

#include <wrl/client.h>

Microsoft::WRL::ComPtr<Automation::ITextRangeProvider> NewTextRange(HWND window, TextSpan span);
