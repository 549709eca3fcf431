// The baseline of the start-up benchmark: the least a GTK 3 program does to show a window.

#include "FirstFrame.h"

int main(int argc, char** argv)
{
    gtk_init(&argc, &argv);
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "Minimal");
    gtk_window_set_default_size(GTK_WINDOW(window), 671, 331);
    ReportFirstFrame(window);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
