#pragma once

#include <windows.h>

// What screen readers ask the read-only view for (WM_GETOBJECT): a read-only text whose value
// is the whole text, told by EVENT_OBJECT_VALUECHANGE when it changes. Where the edit control
// would answer through the system's proxy, the view answers the same.
LRESULT AccessibleObjectOfView(HWND window, WPARAM flags);
