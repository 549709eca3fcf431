// The protocol's interface tables as wayland-scanner writes them, compiled as C++ so that no C
// compiler's runtime (a sanitizer's among them) is linked in. The header comes first: it
// declares each table extern "C", which the definitions then keep. Having been declared
// without it, the tables cannot take the hidden visibility the scanner asks for, which does
// not matter in a program.
#include "virtual-keyboard-unstable-v1-client-protocol.h"

#pragma GCC diagnostic ignored "-Wattributes"
extern "C"
{
#include "virtual-keyboard-unstable-v1-protocol.c"
}
