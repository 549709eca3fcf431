// The baselines of the start-up benchmark: the least a GTK 3 program does to show a window;
// given "--text", the same window showing one short line of text; given "--text-view", the
// same window with one of GTK's own text views holding Kelvorn's first line, under a scroll bar;
// given "--two-text-views", Kelvorn's window built of two of them where its boxes stand, the
// upper holding its first line, the lower that line's escapes, both wrapping.

#include "FirstFrame.h"

#include <cstring>

namespace
{

// One of GTK's own text views, wrapping, with text, under a scroll bar.
GtkWidget* TextView(const char* text)
{
    GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
    GtkWidget* view = gtk_text_view_new();
    gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(view), GTK_WRAP_WORD_CHAR);
    gtk_text_buffer_set_text(gtk_text_view_get_buffer(GTK_TEXT_VIEW(view)), text, -1);
    gtk_container_add(GTK_CONTAINER(scrolled), view);
    return scrolled;
}

} // namespace

int main(int argc, char** argv)
{
    gtk_init(&argc, &argv);
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "Minimal");
    gtk_window_set_default_size(GTK_WINDOW(window), 671, 331);
    if (argc > 1 && std::strcmp(argv[1], "--text") == 0)
        gtk_container_add(GTK_CONTAINER(window), gtk_label_new("\xE4\xBD\xA0\xE5\xA5\xBD"));
    if (argc > 1 && std::strcmp(argv[1], "--text-view") == 0)
        gtk_container_add(GTK_CONTAINER(window), TextView("\xE4\xBD\xA0\xE5\xA5\xBD\r\n"));
    if (argc > 1 && std::strcmp(argv[1], "--two-text-views") == 0)
    {
        GtkWidget* fixed = gtk_fixed_new();
        GtkWidget* upper = TextView("\xE4\xBD\xA0\xE5\xA5\xBD\r\n");
        GtkWidget* lower = TextView(R"(\xE4\xBD\xA0\xE5\xA5\xBD\x0D\x0A)");
        for (GtkWidget* box : {upper, lower})
            gtk_widget_set_size_request(box, 655, 149);
        gtk_fixed_put(GTK_FIXED(fixed), upper, 8, 8);
        gtk_fixed_put(GTK_FIXED(fixed), lower, 8, 171);
        gtk_container_add(GTK_CONTAINER(window), fixed);
    }
    ReportFirstFrame(window);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
