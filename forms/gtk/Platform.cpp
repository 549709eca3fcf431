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

// One message box for the life of the program, hidden between messages. A screen reader that has
// read it keeps its accessible objects and asks them again whenever it reads the program; those
// of a destroyed box answer what the accessibility bridge does not expect (a label's states are
// none at all), and it complains at every read.
class MessageBox
{
public:
    MessageBox()
        : box_(GTK_WIDGET(g_object_ref(gtk_message_dialog_new(
              nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR, GTK_BUTTONS_OK, "%s", ""))))
    {
    }
    ~MessageBox()
    {
        gtk_widget_destroy(box_);
        g_object_unref(box_);
    }
    MessageBox(const MessageBox&) = delete;
    MessageBox& operator=(const MessageBox&) = delete;

    void Show(GtkWindow* parent, const std::string& title, const std::string& message)
    {
        gtk_window_set_transient_for(GTK_WINDOW(box_), parent);
        gtk_window_set_title(GTK_WINDOW(box_), title.c_str());
        g_object_set(box_, "text", message.c_str(), nullptr);
        gtk_dialog_run(GTK_DIALOG(box_));
        gtk_widget_hide(box_);
        gtk_window_set_transient_for(GTK_WINDOW(box_), nullptr);
    }

private:
    GtkWidget* box_;
};

} // namespace

void Platform::ShowErrorMessage(const std::string& title, const std::string& message)
{
    static MessageBox box;
    box.Show(ActiveWindow(), title, message);
}
