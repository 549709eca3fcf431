#pragma once

// The edit control moves and deletes by code units, so that a key can leave the caret, or
// half a character, between the two units of a surrogate pair. These keep a pair whole.

#include <windows.h>

// Before the edit control takes a key: a delete key next to a pair deletes the pair whole.
// Whether the key has been dealt with.
bool DeletePairWhole(HWND edit, WPARAM key);
// After a key or the mouse has moved the caret, from the selection before: a caret left inside
// a pair goes on past it, forward or back.
void StepOutOfPair(HWND edit, bool forward, DWORD startBefore, DWORD endBefore);
