#include "Desktop.h"

#include <X11/extensions/Xinerama.h>
#include <gdk/gdkx.h>
#include <optional>

namespace
{

using Area = std::optional<GdkRectangle>;

void Include(Area& desktop, const GdkRectangle& monitor)
{
    if (desktop)
        gdk_rectangle_union(&*desktop, &monitor, &*desktop);
    else
        desktop = monitor;
}

// GDK lists on X only the RandR monitors that carry an output, and under the old multi-screen
// Xinerama the first screen alone, which is all that RandR reports there. The server's
// Xinerama list has every monitor in both cases: those without an output (as `xrandr
// --setmonitor` makes them, to split a screen) and each screen of a Xinerama desktop.
void IncludeXineramaScreens(GdkDisplay* display, Area& desktop)
{
    Display* xdisplay = gdk_x11_display_get_xdisplay(display);
    if (!XineramaIsActive(xdisplay))
        return;
    int count = 0;
    XineramaScreenInfo* screens = XineramaQueryScreens(xdisplay, &count);
    for (int i = 0; i < count; ++i)
        Include(desktop, {screens[i].x_org, screens[i].y_org, screens[i].width, screens[i].height});
    XFree(screens);
}

} // namespace

TRect DesktopRect(GdkDisplay* display)
{
    Area desktop;
    for (int i = 0; i < gdk_display_get_n_monitors(display); ++i)
    {
        GdkRectangle monitor;
        gdk_monitor_get_geometry(gdk_display_get_monitor(display, i), &monitor);
        Include(desktop, monitor);
    }
    if (GDK_IS_X11_DISPLAY(display))
        IncludeXineramaScreens(display, desktop);
    const GdkRectangle area = desktop.value_or(GdkRectangle{});
    return {area.x, area.y, area.x + area.width, area.y + area.height};
}
