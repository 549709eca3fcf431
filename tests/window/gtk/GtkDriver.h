#pragma once

// What the GTK driver does beyond the shared one: X selections in any form another program
// may offer them, the selections as other programs read them, and the middle button. On
// Wayland the other programs are wl-clipboard's.

#include <string>
#include <string_view>

class TMemo;

namespace GtkDriver
{

// Makes another program own the selection ("CLIPBOARD" or "PRIMARY"), offering exactly these
// bytes as target and nothing else; waits until it answers. Returns that program's process.
int OfferSelection(const char* selection, const char* target, std::string_view bytes);

// The selection ("CLIPBOARD" or "PRIMARY") as UTF-8 text, as another program reads it; empty
// when nobody offers it.
std::string SelectionAsOthersRead(const char* selection);

// Moves and clicks the pointer through the X server, as xdotool's actions say, while the
// windows go on handling their events.
void MovePointer(const std::string& xdotoolActions);

// A middle click in the box, below its last line.
void MiddleClickBelowText(TMemo& memo);

// A key named by its GDK key value, with GDK's modifier bits, delivered to the active window as
// the X server would: the keypad's keys, function keys and punctuation, which the shared
// driver has no names for.
void PressKeyval(unsigned keyval, unsigned modifiers = 0);

} // namespace GtkDriver
