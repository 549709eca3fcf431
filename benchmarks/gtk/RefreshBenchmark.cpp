// The upper box at work on the real window, until the lower box has drawn its next frame and
// the program is idle again: a keystroke at the end or in the middle of a long text, and a
// paste. Each text is CJK characters, in lines of 80 or as one paragraph. Kelvorn runs three
// ways: as it starts, with its boxes' accessible objects made (as once a screen reader has
// read the window), and with a screen reader's listener registered on the accessibility bus,
// so that every change goes out to it. Beside it stand the floor, the text encoded and its
// escapes written once into memory already there, and GTK's stock text view alone with the
// same text and the same work, drawing only itself. Each case runs in a process of its own, so
// that its peak memory is its own.
//
//   refresh_benchmark [--stock-up-to N]     every case, and the tables
//   refresh_benchmark --case VIEW WORK SHAPE N    one case: prints "median-ms peak-KiB floor-ms"
//     VIEW kelvorn | kelvorn-accessible | kelvorn-listened | stock
//     WORK end | middle | paste     SHAPE lines | paragraph     N characters

#include "FormNative.h"
#include "MemoNative.h"
#include "RefreshCases.h"
#include "Unit1.h"
#include "Utf16.h"
#include "conversion/HexEscape.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <gtk/gtk.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

constexpr int Keystrokes = 7;
// A paste changes the text for good: each runs in a fresh process, this many times.
constexpr int Pastes = 3;

struct Work
{
    std::string kind;
    bool inLines = true;
    long length = 0;
};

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

void PressKey(GtkWidget* toplevel, guint keyval, guint state = 0)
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
        event->key.state = state;
        event->key.hardware_keycode = count > 0 ? static_cast<guint16>(keys[0].keycode) : 0;
        gdk_event_set_device(event, gdk_seat_get_keyboard(gdk_display_get_default_seat(display)));
        gtk_main_do_event(event);
        gdk_event_free(event);
    }
    g_free(keys);
}

// Runs until the frame and everything it left for idle time are done: until the program can
// take the next key.
void RunUntilDrawnAndIdle(const bool& drawn, GtkWidget* toplevel)
{
    RunUntil(drawn);
    while (g_main_context_pending(nullptr))
        gtk_main_iteration_do(FALSE);
    gdk_display_sync(gtk_widget_get_display(toplevel));
}

// Milliseconds from the key press until shown has drawn and the program is idle: the median of
// Keystrokes keys, or the one paste.
double MedianOfWork(GtkWidget* toplevel, GtkWidget* shown, const Work& work)
{
    bool drawn = false;
    const gulong handler = g_signal_connect_after(shown, "draw",
                                                  G_CALLBACK(+[](GtkWidget*, cairo_t*, bool* flag)
                                                             {
                                                                 *flag = true;
                                                                 return FALSE;
                                                             }),
                                                  &drawn);
    std::vector<double> times;
    const bool paste = work.kind == "paste";
    for (int i = 0; i < (paste ? 1 : Keystrokes); ++i)
    {
        Settle();
        drawn = false;
        const gint64 start = g_get_monotonic_time();
        if (paste)
            PressKey(toplevel, GDK_KEY_v, GDK_CONTROL_MASK);
        else
            PressKey(toplevel, GDK_KEY_a);
        RunUntilDrawnAndIdle(drawn, toplevel);
        times.push_back(static_cast<double>(g_get_monotonic_time() - start) / 1000.0);
    }
    g_signal_handler_disconnect(shown, handler);
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void MappedAndDrawn(GtkWidget* toplevel, GtkWidget* shown)
{
    bool drawn = false;
    g_signal_connect_after(shown, "draw",
                           G_CALLBACK(+[](GtkWidget*, cairo_t*, bool* flag)
                                      {
                                          *flag = true;
                                          return FALSE;
                                      }),
                           &drawn);
    gtk_window_present(GTK_WINDOW(toplevel));
    RunUntil(drawn);
    g_signal_handlers_disconnect_matched(shown, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr,
                                         &drawn);
}

// What the upper box holds before the work, and the clipboard: a paste goes into the window's
// initial text, from a clipboard this program owns, as GTK hands it over without the X server.
std::u16string Prepare(const Work& work, GtkWidget* toplevel)
{
    const std::u16string text = UpperText(work.length, work.inLines);
    if (work.kind != "paste")
        return text;
    const std::string utf8 = TextToUtf8(text);
    gtk_clipboard_set_text(gtk_widget_get_clipboard(toplevel, GDK_SELECTION_CLIPBOARD), utf8.data(),
                           static_cast<gint>(utf8.size()));
    return {};
}

// Starts a screen reader's listener and waits until it has registered.
GPid StartListener()
{
    // Debian's own Python, which has the accessibility bindings.
    const char* argv[] = {"/usr/bin/python3", KELVORN_TEXT_LISTENER, nullptr};
    GPid listener = 0;
    gint output = -1;
    if (!g_spawn_async_with_pipes(nullptr, const_cast<gchar**>(argv), nullptr, G_SPAWN_DEFAULT,
                                  nullptr, nullptr, &listener, nullptr, &output, nullptr, nullptr))
        return 0;
    char said[16] = {};
    const ssize_t read = ::read(output, said, sizeof said - 1);
    ::close(output);
    return read > 0 ? listener : 0;
}

double KelvornCase(const std::string& view, const Work& work)
{
    const GPid listener = view == "kelvorn-listened" ? StartListener() : 0;
    if (view == "kelvorn-listened" && listener == 0)
        return -1;
    Application->Initialize();
    auto form = TForm::Create<TForm1>(nullptr);
    form->Show();
    GtkWidget* toplevel = GTK_WIDGET(form->NativeWindow().window);
    GtkWidget* lower = form->Memo2->NativeControl().view;
    if (view != "kelvorn")
    {
        gtk_widget_get_accessible(form->Memo1->NativeControl().view);
        gtk_widget_get_accessible(lower);
    }
    MappedAndDrawn(toplevel, lower);
    const std::u16string text = Prepare(work, toplevel);
    if (!text.empty())
        form->Memo1->SetText(text);
    const std::size_t caret = work.kind == "middle"  ? text.size() / 2
                              : work.kind == "paste" ? form->Memo1->Text().size()
                                                     : text.size();
    form->Memo1->SetSelection(static_cast<int>(caret), 0);
    form->Memo1->SetFocus();
    const double median = MedianOfWork(toplevel, lower, work);
    if (listener != 0)
        kill(listener, SIGTERM);
    return median;
}

// GTK's own text view, wrapping words as a text box does, with the same text and work; it
// draws only itself.
double StockCase(const Work& work)
{
    gtk_init(nullptr, nullptr);
    GtkWidget* toplevel = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWidget* view = gtk_text_view_new();
    gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(view), GTK_WRAP_WORD_CHAR);
    GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scrolled), GTK_POLICY_NEVER,
                                   GTK_POLICY_ALWAYS);
    gtk_widget_set_size_request(scrolled, 655, 149);
    gtk_container_add(GTK_CONTAINER(scrolled), view);
    gtk_container_add(GTK_CONTAINER(toplevel), scrolled);
    gtk_widget_show_all(toplevel);
    MappedAndDrawn(toplevel, view);
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(view));
    const std::string text = TextToUtf8(Prepare(work, toplevel));
    gtk_text_buffer_set_text(buffer, text.data(), static_cast<gint>(text.size()));
    GtkTextIter caret;
    gtk_text_buffer_get_end_iter(buffer, &caret);
    if (work.kind == "middle")
        gtk_text_iter_set_offset(&caret, gtk_text_iter_get_offset(&caret) / 2);
    // The middle of a text in lines can fall between a CR and its LF, where GTK's view must not
    // have its caret (Pango complains when it draws it there); Kelvorn's box moves it past.
    if (!gtk_text_iter_is_cursor_position(&caret))
        gtk_text_iter_forward_cursor_position(&caret);
    gtk_text_buffer_place_cursor(buffer, &caret);
    gtk_widget_grab_focus(view);
    return MedianOfWork(toplevel, view, work);
}

// A paste's floor also decodes the text from the UTF-8 that the clipboard hands over.
double Floor(const Work& work)
{
    const std::u16string text = UpperText(work.length, work.inLines);
    if (work.kind != "paste")
        return RefreshFloor(text);
    const std::string utf8 = TextToUtf8(text);
    return FloorOf([&] { return Utf8ToUtf16(utf8); });
}

int RunCase(const std::string& view, const Work& work)
{
    const double median = view == "stock" ? StockCase(work) : KelvornCase(view, work);
    const long peak = PeakKiB();
    const double floor = view == "kelvorn" ? Floor(work) : 0;
    std::printf("%.2f %ld %.2f\n", median, peak, floor);
    return 0;
}

struct Figures
{
    double milliseconds = -1;
    long peakKiB = 0;
    double floor = 0;
};

Figures SpawnCase(const char* self, const std::string& view, const Work& work)
{
    const std::string length = std::to_string(work.length);
    const char* argv[] = {self,
                          "--case",
                          view.c_str(),
                          work.kind.c_str(),
                          work.inLines ? "lines" : "paragraph",
                          length.c_str(),
                          nullptr};
    std::vector<Figures> runs;
    for (int run = 0; run < (work.kind == "paste" ? Pastes : 1); ++run)
    {
        gchar* output = nullptr;
        gint status = 0;
        Figures figures;
        if (g_spawn_sync(nullptr, const_cast<gchar**>(argv), nullptr, G_SPAWN_DEFAULT, nullptr,
                         nullptr, &output, nullptr, &status, nullptr) &&
            g_spawn_check_wait_status(status, nullptr))
            std::sscanf(output, "%lf %ld %lf", &figures.milliseconds, &figures.peakKiB,
                        &figures.floor);
        g_free(output);
        runs.push_back(figures);
    }
    std::sort(runs.begin(), runs.end(),
              [](const Figures& a, const Figures& b) { return a.milliseconds < b.milliseconds; });
    return runs[runs.size() / 2];
}

void PrintRow(const char* self, const Work& work, const char* label, long stockUpTo)
{
    const Figures ours = SpawnCase(self, "kelvorn", work);
    const Figures accessible = SpawnCase(self, "kelvorn-accessible", work);
    const Figures listened = SpawnCase(self, "kelvorn-listened", work);
    std::printf("%-8s %-10s %12s %10.1f %8.1f %7.1fx %9.1f %6.1fx %9.1f %6.1fx %10.1f %11.1f",
                work.kind.c_str(), work.inLines ? "lines" : "paragraph", label, ours.milliseconds,
                ours.floor, ours.milliseconds / ours.floor, accessible.milliseconds,
                accessible.milliseconds / ours.floor, listened.milliseconds,
                listened.milliseconds / ours.floor, ours.peakKiB / 1024.0,
                listened.peakKiB / 1024.0);
    if (work.length > stockUpTo)
    {
        std::printf(" %10s\n", "skipped");
        return;
    }
    const Figures stock = SpawnCase(self, "stock", work);
    std::printf(" %10.1f %10.1f %7.1fx\n", stock.milliseconds, stock.peakKiB / 1024.0,
                stock.milliseconds / ours.milliseconds);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 6 && std::strcmp(argv[1], "--case") == 0)
        return RunCase(argv[2], {argv[3], std::strcmp(argv[4], "lines") == 0, std::stol(argv[5])});
    long stockUpTo = 1000000;
    if (argc == 3 && std::strcmp(argv[1], "--stock-up-to") == 0)
        stockUpTo = std::stol(argv[2]);

    // The first program on a new session bus also brings up the accessibility bus.
    SpawnCase(argv[0], "kelvorn", {"end", true, 1000});
    std::printf("Until the lower box has drawn and the program is idle, in ms: the median of %d "
                "keystrokes, of %d pastes; floor = the text (for a paste, decoded from the "
                "clipboard's UTF-8) encoded and its escapes written once into memory already "
                "there, and Kelvorn's time as a multiple of it; accessible = "
                "with the boxes' accessible objects, listened = with a screen reader's listener on "
                "the bus\n\n",
                Keystrokes, Pastes);
    std::printf("%-8s %-10s %12s %10s %8s %8s %9s %7s %9s %7s %10s %11s %10s %10s %8s\n", "work",
                "text", "CJK chars", "Kelvorn", "floor", "x floor", "access.", "x floor",
                "listened", "x floor", "peak MiB", "listen MiB", "stock", "peak MiB", "ratio");
    constexpr long SixtyFourMiB = 64L * 1024 * 1024 / 3;
    for (const char* kind : {"end", "middle"})
        for (const bool inLines : {true, false})
            for (const long length : {1000000L, 10000000L})
                PrintRow(argv[0], {kind, inLines, length},
                         length == 1000000L ? "1,000,000" : "10,000,000", stockUpTo);
    for (const bool inLines : {true, false})
    {
        PrintRow(argv[0], {"paste", inLines, 1000000L}, "1,000,000", stockUpTo);
        PrintRow(argv[0], {"paste", inLines, SixtyFourMiB}, "64 MiB", stockUpTo);
    }
    std::printf(
        "\nGoals: a keystroke at 10,000,000 characters, at the end or in the middle, at most "
        "1.4 times the floor; a paste of 1,000,000 at most 40 ms, 80 ms with a screen "
        "reader listening; of 64 MiB at most 0.6 s, 1.2 s listened. A paste's floor also "
        "decodes the pasted text once. The stock view is skipped above %ld characters "
        "(--stock-up-to N).\n",
        stockUpTo);
    return 0;
}
