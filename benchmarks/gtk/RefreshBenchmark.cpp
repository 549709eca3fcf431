// A keystroke at the end of a long upper text, until the lower box has drawn its next frame,
// on the real window: Kelvorn's, and beside it the same window with GTK's stock text view as
// the lower box; and Kelvorn again with its boxes' accessible objects made, as once a screen
// reader has read the window. Each case runs in a process of its own, so that its peak memory
// is its own.
//
//   refresh_benchmark [--stock-up-to N]     all cases, and the table
//   refresh_benchmark --case kelvorn|kelvorn-accessible|stock N   one case: "median-ms peak-KiB"

#include "FormNative.h"
#include "MemoNative.h"
#include "RefreshCases.h"
#include "Unit1.h"
#include "Utf16.h"
#include "conversion/HexEscape.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <gtk/gtk.h>
#include <string>
#include <vector>

namespace
{

constexpr int Keystrokes = 7;

long PeakKiB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmHWM:"))
            return std::stol(line.substr(6));
    return 0;
}

void RunUntil(const bool& done)
{
    while (!done)
        gtk_main_iteration_do(TRUE);
}

// Handles what is waiting, then idles for a few frames: GTK paints at most once per frame
// interval, and a key pressed just after a frame would otherwise wait for the next slot.
void Settle()
{
    const gint64 until = g_get_monotonic_time() + 100000;
    while (g_get_monotonic_time() < until)
    {
        while (gtk_events_pending())
            gtk_main_iteration_do(FALSE);
        g_usleep(2000);
    }
}

void PressKey(GtkWidget* toplevel, guint keyval)
{
    GdkWindow* window = gtk_widget_get_window(toplevel);
    GdkDisplay* display = gdk_window_get_display(window);
    GdkKeymapKey* keys = nullptr;
    gint count = 0;
    gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(display), keyval, &keys, &count);
    for (const GdkEventType type : {GDK_KEY_PRESS, GDK_KEY_RELEASE})
    {
        GdkEvent* event = gdk_event_new(type);
        event->key.window = GDK_WINDOW(g_object_ref(window));
        event->key.time = GDK_CURRENT_TIME;
        event->key.keyval = keyval;
        event->key.hardware_keycode = count > 0 ? static_cast<guint16>(keys[0].keycode) : 0;
        gdk_event_set_device(event, gdk_seat_get_keyboard(gdk_display_get_default_seat(display)));
        gtk_main_do_event(event);
        gdk_event_free(event);
    }
    g_free(keys);
}

// Milliseconds from each key press until the lower box has drawn and the X server has it.
double MedianKeystroke(GtkWidget* toplevel, GtkWidget* lower)
{
    bool drawn = false;
    const gulong handler = g_signal_connect_after(lower, "draw",
                                                  G_CALLBACK(+[](GtkWidget*, cairo_t*, bool* flag)
                                                             {
                                                                 *flag = true;
                                                                 return FALSE;
                                                             }),
                                                  &drawn);
    std::vector<double> times;
    for (int i = 0; i < Keystrokes; ++i)
    {
        Settle();
        drawn = false;
        const gint64 start = g_get_monotonic_time();
        PressKey(toplevel, GDK_KEY_a);
        RunUntil(drawn);
        gdk_display_sync(gtk_widget_get_display(toplevel));
        times.push_back(static_cast<double>(g_get_monotonic_time() - start) / 1000.0);
    }
    g_signal_handler_disconnect(lower, handler);
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

bool MappedAndDrawn(GtkWidget* toplevel, GtkWidget* lower)
{
    bool drawn = false;
    g_signal_connect_after(lower, "draw",
                           G_CALLBACK(+[](GtkWidget*, cairo_t*, bool* flag)
                                      {
                                          *flag = true;
                                          return FALSE;
                                      }),
                           &drawn);
    gtk_window_present(GTK_WINDOW(toplevel));
    RunUntil(drawn);
    g_signal_handlers_disconnect_matched(lower, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr,
                                         &drawn);
    return true;
}

// With accessible set, both boxes have their accessible objects, as once a screen reader has
// read the window, and keep them up to date.
double KelvornCase(long length, bool accessible)
{
    Application->Initialize();
    auto form = TForm::Create<TForm1>(nullptr);
    form->Show();
    GtkWidget* toplevel = GTK_WIDGET(form->NativeWindow().window);
    GtkWidget* lower = form->Memo2->NativeControl().View().Widget();
    if (accessible)
    {
        gtk_widget_get_accessible(form->Memo1->NativeControl().View().Widget());
        gtk_widget_get_accessible(lower);
    }
    MappedAndDrawn(toplevel, lower);
    const std::u16string text = UpperText(length);
    form->Memo1->SetText(text);
    form->Memo1->SetSelection(static_cast<int>(text.size()), 0);
    form->Memo1->SetFocus();
    return MedianKeystroke(toplevel, lower);
}

// The stock view, refreshed the same way: the whole text read, encoded and compared. It wraps
// between any two characters, its fastest mode: with word-and-character wrapping, as a text
// box would want, 10,000 characters already take seconds a keystroke.
void StockRefresh(GtkTextBuffer* upper, GtkTextBuffer* lower)
{
    GtkTextIter start;
    GtkTextIter end;
    gtk_text_buffer_get_bounds(upper, &start, &end);
    gchar* utf8 = gtk_text_buffer_get_text(upper, &start, &end, TRUE);
    const std::u16string escapes = BytesToHexEscapes(TextToUtf8(Utf8ToUtf16(utf8)));
    g_free(utf8);
    const std::string shown(escapes.begin(), escapes.end());
    gtk_text_buffer_get_bounds(lower, &start, &end);
    gchar* current = gtk_text_buffer_get_text(lower, &start, &end, TRUE);
    if (shown != current)
        gtk_text_buffer_set_text(lower, shown.data(), static_cast<gint>(shown.size()));
    g_free(current);
}

double StockCase(long length)
{
    gtk_init(nullptr, nullptr);
    GtkWidget* toplevel = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWidget* fixed = gtk_fixed_new();
    gtk_container_add(GTK_CONTAINER(toplevel), fixed);
    GtkWidget* views[2];
    for (int i = 0; i < 2; ++i)
    {
        views[i] = gtk_text_view_new();
        gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(views[i]),
                                    i == 0 ? GTK_WRAP_WORD_CHAR : GTK_WRAP_CHAR);
        GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
        gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scrolled), GTK_POLICY_NEVER,
                                       GTK_POLICY_ALWAYS);
        gtk_widget_set_size_request(scrolled, 655, 149);
        gtk_container_add(GTK_CONTAINER(scrolled), views[i]);
        gtk_fixed_put(GTK_FIXED(fixed), scrolled, 8, i == 0 ? 8 : 171);
    }
    gtk_text_view_set_editable(GTK_TEXT_VIEW(views[1]), FALSE);
    GtkTextBuffer* upper = gtk_text_view_get_buffer(GTK_TEXT_VIEW(views[0]));
    GtkTextBuffer* lower = gtk_text_view_get_buffer(GTK_TEXT_VIEW(views[1]));
    g_signal_connect(upper, "changed", G_CALLBACK(StockRefresh), lower);
    gtk_widget_show_all(toplevel);
    MappedAndDrawn(toplevel, views[1]);
    const std::string text = TextToUtf8(UpperText(length));
    gtk_text_buffer_set_text(upper, text.data(), static_cast<gint>(text.size()));
    GtkTextIter end;
    gtk_text_buffer_get_end_iter(upper, &end);
    gtk_text_buffer_place_cursor(upper, &end);
    gtk_widget_grab_focus(views[0]);
    return MedianKeystroke(toplevel, views[1]);
}

int RunCase(const std::string& view, long length)
{
    const double median =
        view == "stock" ? StockCase(length) : KelvornCase(length, view == "kelvorn-accessible");
    std::printf("%.2f %ld\n", median, PeakKiB());
    return 0;
}

struct Figures
{
    double milliseconds = -1;
    long peakKiB = 0;
};

Figures SpawnCase(const char* self, const std::string& view, long length)
{
    const std::string lengthText = std::to_string(length);
    const char* argv[] = {self, "--case", view.c_str(), lengthText.c_str(), nullptr};
    gchar* output = nullptr;
    gint status = 0;
    Figures figures;
    if (g_spawn_sync(nullptr, const_cast<gchar**>(argv), nullptr, G_SPAWN_DEFAULT, nullptr, nullptr,
                     &output, nullptr, &status, nullptr) &&
        g_spawn_check_wait_status(status, nullptr))
        std::sscanf(output, "%lf %ld", &figures.milliseconds, &figures.peakKiB);
    g_free(output);
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--case") == 0)
        return RunCase(argv[2], std::stol(argv[3]));
    long stockUpTo = 100000;
    if (argc == 3 && std::strcmp(argv[1], "--stock-up-to") == 0)
        stockUpTo = std::stol(argv[2]);

    // The first program on a new session bus also brings up the accessibility bus.
    SpawnCase(argv[0], "kelvorn", RefreshLengths[0]);
    std::printf("Keystroke at the end of the upper text until the lower box's next frame "
                "(median of %d)\n\n",
                Keystrokes);
    std::printf("%10s %12s %10s %14s %12s %10s %8s\n", "CJK chars", "Kelvorn ms", "peak MiB",
                "accessible ms", "stock ms", "peak MiB", "ratio");
    for (const long length : RefreshLengths)
    {
        const Figures ours = SpawnCase(argv[0], "kelvorn", length);
        const Figures accessible = SpawnCase(argv[0], "kelvorn-accessible", length);
        std::printf("%10ld %12.2f %10.1f %14.2f", length, ours.milliseconds, ours.peakKiB / 1024.0,
                    accessible.milliseconds);
        if (length > stockUpTo)
        {
            std::printf(" %12s %10s %8s\n", "skipped", "", "");
            continue;
        }
        const Figures stock = SpawnCase(argv[0], "stock", length);
        std::printf(" %12.2f %10.1f %7.1fx\n", stock.milliseconds, stock.peakKiB / 1024.0,
                    stock.milliseconds / ours.milliseconds);
    }
    std::printf("\nGoals: at most 16 ms at 100,000 and 100 ms at 1,000,000. The stock view is "
                "skipped above %ld characters (--stock-up-to N).\n",
                stockUpTo);
    return 0;
}
