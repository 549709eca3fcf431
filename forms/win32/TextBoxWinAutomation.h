#pragma once

// What UI Automation clients get from the text view: an edit control's element, with its text
// as the Value and Text patterns give it, read-only as the box is, and told of changes to the
// text and the selection while a client listens.

#include "AutomationDeclarations.h"

#include <wrl/client.h>

// The answer to WM_GETOBJECT for UI Automation's root object; 0 where the system has no UI
// Automation, so that the message goes on to the default.
LRESULT AutomationObjectOfView(HWND window, WPARAM wParam, LPARAM lParam);
// The element that answer hands over, made afresh; null where the system has no UI Automation.
Microsoft::WRL::ComPtr<IRawElementProviderSimple> AutomationProviderOfView(HWND window);

// As the window goes: clients let go of the elements they were given for it.
void ReleaseAutomationClients(HWND window);
void TellAutomationOfTextChange(HWND window);
void TellAutomationOfSelectionChange(HWND window);
