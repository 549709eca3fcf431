#include "forms/Forms.h"

#include <gtest/gtest.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// GTK, GLib and D-Bus keep caches for the life of the process, which a leak check would report
// as leaks; the tests without a window check for leaks.
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=0";
}
#endif
#endif

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    Application->Initialize();
    return RUN_ALL_TESTS();
}
