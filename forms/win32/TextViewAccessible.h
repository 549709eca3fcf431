#pragma once

#include <windows.h>

// What screen readers ask the text view for (WM_GETOBJECT): a text whose value is the whole
// text, read-only or settable as the box is, told by EVENT_OBJECT_VALUECHANGE when it changes.
// Where the edit control would answer through the system's proxy, the view answers the same.
LRESULT AccessibleObjectOfView(HWND window, WPARAM flags);
