#pragma once

// Text from another program's selection, in whichever form of text that program offers.

#include <functional>
#include <gtk/gtk.h>
#include <string>
#include <string_view>

// The bytes of a selection as UTF-8, decoded as the type they came with says: UTF-8 as it
// stands, ICCCM's STRING as Latin-1, a bare text/plain as UTF-8 where it is valid UTF-8 (as
// Wayland programs send it) and as Latin-1 otherwise (as older X programs do), compound text
// through the X server's converters. Line breaks are kept as they were; what cannot be read becomes
// U+FFFD.
std::string SelectionTextAsUtf8(GdkDisplay* display, std::string_view type, int format,
                                std::string_view bytes);

// Whether a selection of this type holds text that SelectionTextAsUtf8 reads.
bool IsTextType(std::string_view type);

// Asks the owner of the selection for its text in the form that carries it most exactly of
// those it offers, and hands it to
// received as UTF-8, with widget, which is kept alive until then. received is not called when
// the owner offers no text or does not answer.
using TextReceived = std::function<void(GtkWidget* widget, std::string_view utf8)>;
void RequestSelectionText(GtkWidget* widget, GdkAtom selection, TextReceived received);
