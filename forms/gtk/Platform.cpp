/*
 * Finds the path of the running program and shows error messages in a modal GTK box.
 */
#include "forms/Platform.h"

#include "GObjectPtr.h"

#include <gtk/gtk.h>

std::string Platform::ExecutablePath()
{
    // Null when the link cannot be read; the caller then gets an empty string.
    GMemoryPtr<gchar> path(g_file_read_link("/proc/self/exe", nullptr));
    return path ? path.get() : "";
}

namespace
{

// The window the user is working in, so that the message box stands in front of it.
GtkWindow* ActiveWindow()
{
    GList* toplevels = gtk_window_list_toplevels();
    GtkWindow* active = nullptr;
    for (GList* item = toplevels; item != nullptr; item = item->next)
    {
        GtkWindow* window = GTK_WINDOW(item->data);
        if (!gtk_widget_get_visible(GTK_WIDGET(window)))
            continue;
        // The first visible window is kept as a fallback until an active one replaces it.
        if (active == nullptr || gtk_window_is_active(window))
            active = window;
    }
    g_list_free(toplevels);
    return active;
}

} // namespace

void Platform::ShowErrorMessage(const std::string& title, const std::string& message)
{
    // The "%s" keeps percent signs in message from being read as a format.
    GtkWidget* box = gtk_message_dialog_new(ActiveWindow(), GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR,
                                            GTK_BUTTONS_OK, "%s", message.c_str());
    gtk_window_set_title(GTK_WINDOW(box), title.c_str());
    // Blocks until the user answers, so the box can be destroyed right after.
    gtk_dialog_run(GTK_DIALOG(box));
    gtk_widget_destroy(box);
}
