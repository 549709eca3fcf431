#pragma once

// The encoder's block paths use SSE2 where the target has it, as every x86 build we ship does.
// KELVORN_PORTABLE_PATHS leaves them out: the tests build the encoder once more that way, so
// that the portable paths, which a processor without SSE2 takes, are held to the same results
// on every build.
#if defined(__SSE2__) && !defined(KELVORN_PORTABLE_PATHS)
#define KELVORN_SSE2 1
#include <emmintrin.h>
#endif
