#include "SessionBus.h"

#include <cstdio>
#include <dbus/dbus.h>
#include <future>
#include <gtk/gtk.h>
#include <memory>
#include <thread>

namespace
{

struct Connecting
{
    Connecting(std::chrono::milliseconds waitedFor, std::future<void> done)
        : bound(waitedFor), answered(std::move(done))
    {
    }

    std::chrono::milliseconds bound;
    std::future<void> answered;
    std::thread thread;
    gulong displayOpened = 0;
};

// Connected before GTK's own handler, which starts the bridge, and run before it.
void DisplayOpened(GdkDisplayManager* manager, GParamSpec*, gpointer data)
{
    const std::unique_ptr<Connecting> connecting(static_cast<Connecting*>(data));
    g_signal_handler_disconnect(manager, connecting->displayOpened);
    if (connecting->answered.wait_for(connecting->bound) == std::future_status::ready)
    {
        connecting->thread.join();
    }
    else
    {
        // The thread waits on, holding libdbus's lock on the session bus, which nothing else
        // asks for once the bridge stays out.
        connecting->thread.detach();
        g_setenv("NO_AT_BRIDGE", "1", TRUE);
        std::fprintf(stderr,
                     "%s: the session bus does not answer; screen readers will not find the "
                     "window\n",
                     g_get_prgname());
    }
}

} // namespace

void ConnectSessionBusWithin(std::chrono::milliseconds bound)
{
    std::promise<void> done;
    auto connecting = std::make_unique<Connecting>(bound, done.get_future());
    // libdbus keeps the connection it makes for whoever asks next, the bridge included; a bus
    // that is not there at all fails at once.
    connecting->thread = std::thread(
        [done = std::move(done)]() mutable
        {
            if (DBusConnection* bus = dbus_bus_get(DBUS_BUS_SESSION, nullptr))
                dbus_connection_unref(bus);
            done.set_value();
        });
    Connecting& handed = *connecting;
    handed.displayOpened = g_signal_connect(gdk_display_manager_get(), "notify::default-display",
                                            G_CALLBACK(DisplayOpened), connecting.release());
}
