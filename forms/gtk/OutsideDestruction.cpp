#include "OutsideDestruction.h"

#include <gtk/gtk.h>

#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#include <limits>
#include <vector>
// Xlib's hooks for its extensions, which reach every event and error as it is read; the header
// defines min and max, which nothing here uses.
#include <X11/Xlibint.h>
#undef min
#undef max

namespace
{

// The top-level window of ours that an X window is, as long as GDK holds it for alive.
GdkWindow* LiveTopLevel(Window xid)
{
    GdkWindow* window = gdk_x11_window_lookup_for_display(gdk_display_get_default(), xid);
    if (window == nullptr || gdk_window_is_destroyed(window) ||
        gdk_window_get_window_type(window) != GDK_WINDOW_TOPLEVEL ||
        gdk_x11_window_get_xid(window) != xid)
        return nullptr;
    return window;
}

// Requests that reach the server after another program destroyed a top-level window of ours,
// until we hear of it and GDK forgets the window, fail for want of it (the window, what was drawn
// on it, its cursor); GDK would end the program at any X error it does not expect. Each stretch
// of requests runs from the serial of the destruction's event to the first request after it
// was handled; it is open until then.
struct MootRequests
{
    unsigned long after;
    unsigned long before = std::numeric_limits<unsigned long>::max();
};
std::vector<MootRequests> mootRequests;

bool Moot(const XErrorEvent& error)
{
    for (const MootRequests& stretch : mootRequests)
        if (error.serial > stretch.after && error.serial < stretch.before)
            return true;
    // A request with a reply may fail before the destruction's event is read: the window it
    // names is gone from the server although GDK never destroyed it.
    return (error.error_code == BadWindow || error.error_code == BadDrawable) &&
           LiveTopLevel(error.resourceid) != nullptr;
}

using WireToError = Bool (*)(Display*, XErrorEvent*, xError*);
WireToError reportedBefore[256];

// Called for every error as Xlib reads it, before any error handler; False keeps it unreported.
Bool ErrorRead(Display* display, XErrorEvent* error, xError* wire)
{
    return !Moot(*error) && reportedBefore[error->error_code](display, error, wire);
}

using WireToEvent = Bool (*)(Display*, XEvent*, xEvent*);
WireToEvent readBefore = nullptr;

// Called for every DestroyNotify as Xlib reads it, before the errors that follow it.
Bool DestroyNotifyRead(Display* display, XEvent* event, xEvent* wire)
{
    const Bool read = readBefore(display, event, wire);
    if (read && LiveTopLevel(event->xdestroywindow.window) != nullptr)
        mootRequests.push_back({.after = event->xany.serial});
    return read;
}

// Seen before GDK translates the event. Once the widget is unrealized, GDK finds its window
// destroyed already and forgets it as after any destruction of its own.
GdkFilterReturn WindowDestroyed(GdkXEvent* native, GdkEvent*, gpointer)
{
    auto* event = static_cast<XEvent*>(native);
    if (event->type != DestroyNotify)
        return GDK_FILTER_CONTINUE;
    GdkWindow* window = LiveTopLevel(event->xdestroywindow.window);
    gpointer owner = nullptr;
    if (window != nullptr)
        gdk_window_get_user_data(window, &owner);
    if (!GTK_IS_WINDOW(owner))
        return GDK_FILTER_CONTINUE;
    gtk_widget_hide(GTK_WIDGET(owner));
    gtk_widget_unrealize(GTK_WIDGET(owner));
    for (MootRequests& stretch : mootRequests)
        if (stretch.after == event->xany.serial)
            stretch.before = NextRequest(event->xany.display);
    return GDK_FILTER_CONTINUE;
}

} // namespace

void TakeOutsideDestructionAsClose()
{
    GdkDisplay* display = gdk_display_get_default();
    if (!GDK_IS_X11_DISPLAY(display))
        return;
    Display* xdisplay = gdk_x11_display_get_xdisplay(display);
    for (int code = 1; code < 256; ++code)
        reportedBefore[code] = XESetWireToError(xdisplay, code, ErrorRead);
    readBefore = XESetWireToEvent(xdisplay, DestroyNotify, DestroyNotifyRead);
    gdk_window_add_filter(nullptr, WindowDestroyed, nullptr);
}

#else

// Only X lets another program destroy a window.
void TakeOutsideDestructionAsClose() {}

#endif
