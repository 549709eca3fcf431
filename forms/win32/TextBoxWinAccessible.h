#pragma once

#include <windows.h>

class TextBoxWin;

// The view of the window, while it is still one of ours: a handle outlives its window and may
// come back as another window's, even another process's. Accessible objects hold the handle,
// not the view, and ask this each time.
TextBoxWin* LiveView(HWND window);

// What screen readers ask the text view for (WM_GETOBJECT): a text whose value is the whole
// text, read-only or settable as the box is, told by EVENT_OBJECT_VALUECHANGE when it changes.
// Where the edit control would answer through the system's proxy, the view answers the same.
LRESULT AccessibleObjectOfView(HWND window, WPARAM flags);
