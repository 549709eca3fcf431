#include "SessionBus.h"

#include <cstdio>
#include <dbus/dbus.h>
#include <future>
#include <glib.h>
#include <thread>

void ConnectSessionBusWithin(std::chrono::milliseconds bound)
{
    std::promise<void> done;
    std::future<void> answered = done.get_future();
    // libdbus keeps the connection it makes for whoever asks next, the bridge included; a bus
    // that is not there at all fails at once.
    std::thread connecting(
        [done = std::move(done)]() mutable
        {
            if (DBusConnection* bus = dbus_bus_get(DBUS_BUS_SESSION, nullptr))
                dbus_connection_unref(bus);
            done.set_value();
        });
    if (answered.wait_for(bound) == std::future_status::ready)
    {
        connecting.join();
        return;
    }
    // The thread waits on, holding libdbus's lock on the session bus, which nothing else asks
    // for once the bridge stays out.
    connecting.detach();
    g_setenv("NO_AT_BRIDGE", "1", TRUE);
    std::fprintf(stderr,
                 "%s: the session bus does not answer; screen readers will not find the window\n",
                 g_get_prgname());
}
