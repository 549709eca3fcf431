#pragma once

// For the start-up benchmark: once the window has drawn its first frame and the X server has
// it, prints the monotonic time in microseconds and the peak memory in KiB, and ends.

#include <cstdio>
#include <fstream>
#include <gtk/gtk.h>
#include <string>
#include <unistd.h>

inline long PeakMemoryKiB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmHWM:"))
            return std::stol(line.substr(6));
    return 0;
}

inline void ReportFirstFrame(GtkWidget* window)
{
    g_signal_connect_after(
        window, "draw",
        G_CALLBACK(+[](GtkWidget* drawn, cairo_t*, gpointer)
                   {
                       gdk_display_sync(gtk_widget_get_display(drawn));
                       std::printf("%lld %ld\n", static_cast<long long>(g_get_monotonic_time()),
                                   PeakMemoryKiB());
                       std::fflush(stdout);
                       _exit(0);
                       return FALSE;
                   }),
        nullptr);
}
