#include "GObjectPtr.h"
#include "forms/Platform.h"

#include <glib.h>

std::string Platform::LowerCase(std::string_view utf8)
{
    // A file name is bytes to Linux: what is not UTF-8 in it is shown as replacement characters,
    // as GLib's case mapping and every GTK text take only UTF-8.
    const GMemoryPtr<gchar> valid(g_utf8_make_valid(utf8.data(), static_cast<gssize>(utf8.size())));
    const GMemoryPtr<gchar> lower(g_utf8_strdown(valid.get(), -1));
    return lower.get();
}
