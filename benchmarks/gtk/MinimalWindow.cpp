// The baselines of the start-up benchmark: the least a GTK 3 program does to show a window,
// and, given "--text", the same window showing one short line of text.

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
    ReportFirstFrame(window);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
