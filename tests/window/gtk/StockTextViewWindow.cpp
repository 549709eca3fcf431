// Kelvorn's window built from GTK's own text views: the same frame, places, sizes and start-up
// text, the lower box showing the upper one's escapes after every change. A screen reader's
// session on it tells what it would say to a stock GtkTextView in Kelvorn's place.
//   stock-text-view-window [WINDOW UPPER LOWER]    (its title is "Stock text view")
// Kelvorn's window grows with its font; given where its client area stands on the screen and
// where each box's frame stands in it (each X,Y,WIDTH,HEIGHT), as measured on the running
// program, this one takes the same, so that rows wrap, scroll and stand where Kelvorn's do.

#include "conversion/HexEscape.h"

#include <cstdio>
#include <gtk/gtk.h>
#include <string>

namespace
{

struct Boxes
{
    GtkTextBuffer* upper;
    GtkTextBuffer* lower;
};

std::u16string Utf16Of(const char* utf8)
{
    glong length = 0;
    gunichar2* units = g_utf8_to_utf16(utf8, -1, nullptr, &length, nullptr);
    std::u16string text(reinterpret_cast<const char16_t*>(units), static_cast<size_t>(length));
    g_free(units);
    return text;
}

// Only what changed at the end of the escapes is replaced, so that a screen reader is told of
// the new escapes alone, as Kelvorn tells it, not of the whole text once gone and once back.
void UpperChanged(GtkTextBuffer* upper, Boxes* boxes)
{
    GtkTextIter start;
    GtkTextIter end;
    gtk_text_buffer_get_bounds(upper, &start, &end);
    gchar* text = gtk_text_buffer_get_text(upper, &start, &end, TRUE);
    const std::u16string escapes = BytesToHexEscapes(TextToUtf8(Utf16Of(text)));
    g_free(text);
    gchar* wanted = g_utf16_to_utf8(reinterpret_cast<const gunichar2*>(escapes.data()),
                                    static_cast<glong>(escapes.size()), nullptr, nullptr, nullptr);
    gtk_text_buffer_get_bounds(boxes->lower, &start, &end);
    gchar* shown = gtk_text_buffer_get_text(boxes->lower, &start, &end, TRUE);
    // The escapes are ASCII: a byte is a character.
    int same = 0;
    while (shown[same] != '\0' && shown[same] == wanted[same])
        ++same;
    gtk_text_buffer_get_iter_at_offset(boxes->lower, &start, same);
    gtk_text_buffer_delete(boxes->lower, &start, &end);
    gtk_text_buffer_insert(boxes->lower, &start, wanted + same, -1);
    // Kelvorn sets the lower box's text, which puts its caret at the start.
    gtk_text_buffer_get_start_iter(boxes->lower, &start);
    gtk_text_buffer_place_cursor(boxes->lower, &start);
    g_free(shown);
    g_free(wanted);
}

// Enter makes CR LF in Kelvorn's upper box; the stock view would insert a bare LF, and every
// line and offset after it would differ.
void Inserting(GtkTextBuffer* buffer, GtkTextIter* location, const gchar* text, gint length,
               gpointer)
{
    if (length != 1 || text[0] != '\n')
        return;
    g_signal_stop_emission_by_name(buffer, "insert-text");
    g_signal_handlers_block_by_func(buffer, reinterpret_cast<gpointer>(Inserting), nullptr);
    gtk_text_buffer_insert(buffer, location, "\r\n", 2);
    g_signal_handlers_unblock_by_func(buffer, reinterpret_cast<gpointer>(Inserting), nullptr);
}

struct Place
{
    int x;
    int y;
    int width;
    int height;
};

struct Shape
{
    // Its client area; where the desktop puts it, unless told.
    Place area{0, 0, 671, 331};
    bool placed = false;
    Place upper{8, 8, 655, 149};
    Place lower{8, 171, 655, 149};
};

bool Read(const char* given, Place& place)
{
    return std::sscanf(given, "%d,%d,%d,%d", &place.x, &place.y, &place.width, &place.height) == 4;
}

Shape ShapeOf(int argc, char** argv)
{
    Shape shape;
    shape.placed = argc == 4 && Read(argv[1], shape.area) && Read(argv[2], shape.upper) &&
                   Read(argv[3], shape.lower);
    if (argc != 1 && !shape.placed)
        g_error("usage: stock-text-view-window [X,Y,W,H X,Y,W,H X,Y,W,H]");
    return shape;
}

GtkTextView* AddBox(GtkFixed* fixed, const Place& place, bool editable)
{
    GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_scrolled_window_set_overlay_scrolling(GTK_SCROLLED_WINDOW(scrolled), FALSE);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scrolled), GTK_POLICY_NEVER,
                                   GTK_POLICY_ALWAYS);
    gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(scrolled), GTK_SHADOW_IN);
    gtk_widget_set_size_request(scrolled, place.width, place.height);
    GtkWidget* view = gtk_text_view_new();
    gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(view), GTK_WRAP_WORD_CHAR);
    gtk_text_view_set_editable(GTK_TEXT_VIEW(view), editable);
    // Tab goes to the next box, as in Kelvorn.
    gtk_text_view_set_accepts_tab(GTK_TEXT_VIEW(view), FALSE);
    gtk_container_add(GTK_CONTAINER(scrolled), view);
    gtk_fixed_put(fixed, scrolled, place.x, place.y);
    return GTK_TEXT_VIEW(view);
}

} // namespace

int main(int argc, char** argv)
{
    gtk_init(&argc, &argv);
    const Shape shape = ShapeOf(argc, argv);
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "Stock text view");
    gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
    gtk_window_set_type_hint(GTK_WINDOW(window), GDK_WINDOW_TYPE_HINT_DIALOG);
    // Kelvorn's font, so that both windows wrap and scroll alike.
    GtkCssProvider* style = gtk_css_provider_new();
    // Kelvorn's boxes leave two pixels between the frame and the text on either side.
    gtk_css_provider_load_from_data(
        style, "window { font-family: Tahoma; font-size: 11px; } textview { padding: 0 2px; }", -1,
        nullptr);
    gtk_style_context_add_provider_for_screen(gtk_widget_get_screen(window),
                                              GTK_STYLE_PROVIDER(style),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    GtkWidget* fixed = gtk_fixed_new();
    gtk_widget_set_size_request(fixed, shape.area.width, shape.area.height);
    gtk_container_add(GTK_CONTAINER(window), fixed);

    GtkTextView* upper = AddBox(GTK_FIXED(fixed), shape.upper, true);
    GtkTextView* lower = AddBox(GTK_FIXED(fixed), shape.lower, false);
    Boxes boxes{gtk_text_view_get_buffer(upper), gtk_text_view_get_buffer(lower)};
    g_signal_connect(boxes.upper, "insert-text", G_CALLBACK(Inserting), nullptr);
    g_signal_connect(boxes.upper, "changed", G_CALLBACK(UpperChanged), &boxes);
    gtk_text_buffer_set_text(boxes.upper, "你好\r\n", -1);
    // The caret at the end of the text, at the start of the empty second line, as in Kelvorn.
    GtkTextIter end;
    gtk_text_buffer_get_end_iter(boxes.upper, &end);
    gtk_text_buffer_place_cursor(boxes.upper, &end);

    if (shape.placed)
        gtk_window_move(GTK_WINDOW(window), shape.area.x, shape.area.y);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    gtk_widget_show_all(window);
    gtk_widget_grab_focus(GTK_WIDGET(upper));
    // Kelvorn's window comes up in front with the focus, where the desktop allows it.
    gtk_window_present(GTK_WINDOW(window));
    gtk_main();
    return 0;
}
