#pragma once

// The system's UI Automation core, loaded when the first automation client asks for one of our
// boxes: MinGW-w64 has no import library for it, and a program no client looks at need not
// load it at all. Until then nobody can be listening, so the text's changes cost nothing more.

#include "AutomationDeclarations.h"

namespace AutomationCore
{

// Loads the core; false where the system has none.
bool Load();
// Whether it was loaded: no client has asked for a box before.
bool Loaded();
// Whether it was loaded and a client listens for events.
bool ClientsListening();

LRESULT ReturnRawElementProvider(HWND window, WPARAM wParam, LPARAM lParam,
                                 IRawElementProviderSimple* provider);
HRESULT HostProviderFromHwnd(HWND window, IRawElementProviderSimple** provider);
HRESULT RaiseAutomationEvent(IRawElementProviderSimple* provider, EVENTID event);
// The value that says an attribute is not supported.
HRESULT NotSupportedValue(IUnknown** value);

} // namespace AutomationCore
