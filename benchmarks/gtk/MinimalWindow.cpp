// The baselines of the start-up benchmark: the least a GTK 3 program does to show a window;
// given "--text", the same window showing one short line of text; given "--text-view", the
// same window with one of GTK's own text views holding Kelvorn's first line, under a scroll bar.

#include "FirstFrame.h"

#include <cstring>

int main(int argc, char** argv)
{
    gtk_init(&argc, &argv);
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "Minimal");
    gtk_window_set_default_size(GTK_WINDOW(window), 671, 331);
    if (argc > 1 && std::strcmp(argv[1], "--text") == 0)
        gtk_container_add(GTK_CONTAINER(window), gtk_label_new("\xE4\xBD\xA0\xE5\xA5\xBD"));
    if (argc > 1 && std::strcmp(argv[1], "--text-view") == 0)
    {
        GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
        GtkWidget* view = gtk_text_view_new();
        gtk_text_buffer_set_text(gtk_text_view_get_buffer(GTK_TEXT_VIEW(view)),
                                 "\xE4\xBD\xA0\xE5\xA5\xBD\r\n", -1);
        gtk_container_add(GTK_CONTAINER(scrolled), view);
        gtk_container_add(GTK_CONTAINER(window), scrolled);
    }
    ReportFirstFrame(window);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
