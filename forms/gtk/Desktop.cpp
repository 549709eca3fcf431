#include "Desktop.h"

#include <X11/extensions/Xinerama.h>
#include <gdk/gdkx.h>
#include <utility>

namespace
{

void Include(GdkRectangle& desktop, bool& any, const GdkRectangle& monitor)
{
    if (std::exchange(any, true))
        gdk_rectangle_union(&desktop, &monitor, &desktop);
    else
        desktop = monitor;
}

// GDK lists on X only the RandR monitors that carry an output, and under the old multi-screen
// Xinerama the first screen alone, which is all RandR reports there. The server's Xinerama
// list has every monitor in both cases: a monitor made with `xrandr --setmonitor` to split a
// screen, or that has no output of its own, and each screen of a Xinerama desktop.
void IncludeXineramaScreens(GdkDisplay* display, GdkRectangle& desktop, bool& any)
{
    Display* xdisplay = gdk_x11_display_get_xdisplay(display);
    if (!XineramaIsActive(xdisplay))
        return;
    int count = 0;
    XineramaScreenInfo* screens = XineramaQueryScreens(xdisplay, &count);
    for (int i = 0; i < count; ++i)
        Include(desktop, any,
                {screens[i].x_org, screens[i].y_org, screens[i].width, screens[i].height});
    XFree(screens);
}

} // namespace

TRect DesktopRect(GdkDisplay* display)
{
    GdkRectangle desktop{};
    bool any = false;
    for (int i = 0; i < gdk_display_get_n_monitors(display); ++i)
    {
        GdkRectangle monitor;
        gdk_monitor_get_geometry(gdk_display_get_monitor(display, i), &monitor);
        Include(desktop, any, monitor);
    }
    if (GDK_IS_X11_DISPLAY(display))
        IncludeXineramaScreens(display, desktop, any);
    return {desktop.x, desktop.y, desktop.x + desktop.width, desktop.y + desktop.height};
}
