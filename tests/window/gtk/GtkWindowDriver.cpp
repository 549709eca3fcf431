/*
 * Lets tests act on a GTK form or a stock text view as a user would, and read back the result. An
 * Activate call comes first, since it sets the window that delivered keys go to. Keys are built as
 * GDK events or go through a virtual keyboard, pointer gestures run xdotool, and selections pass
 * through separate clipboard programs. Actions are followed by running the main loop, until it is
 * idle or a condition holds. Message boxes and menus work the other way round: a timer is armed
 * first and acts from inside the loop. Tests count UTF-16 units while GTK and ATK count
 * characters, so positions are converted.
 */
#include "FormNative.h"
#include "GObjectPtr.h"
#include "GtkDriver.h"
#include "MemoNative.h"
#include "Utf16.h"
#include "WindowDriver.h"
#include "conversion/HexEscape.h"

#include <chrono>
#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_WAYLAND
#include <gdk/gdkwayland.h>
#endif
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#ifdef KELVORN_WAYLAND_INPUT
#include "VirtualKeyboard.h"
#endif

namespace
{

// The stock view's offsets count characters; the box's count UTF-16 code units.
int Utf16Length(std::string_view utf8, int characterCount)
{
    // A lead byte of 0xF0 or more starts a four-byte sequence, a character above U+FFFF, which
    // takes a surrogate pair in UTF-16. For "a", an emoji and "b", two characters give 1 + 2 = 3
    // units. A count past the end stops at the end of the text.
    int length = 0;
    const char* end = utf8.data() + utf8.size();
    for (const char* p = utf8.data(); p < end && characterCount > 0; p = g_utf8_next_char(p))
    {
        length += static_cast<unsigned char>(*p) >= 0xF0 ? 2 : 1;
        --characterCount;
    }
    return length;
}

// The way back from Utf16Length. An offset that falls inside a surrogate pair counts the whole
// character: for "a" and an emoji, offset 2 leaves 1 after the "a" and -1 after the emoji, so the
// answer is 2.
int CharacterCount(std::string_view utf8, int utf16Length)
{
    int count = 0;
    const char* end = utf8.data() + utf8.size();
    for (const char* p = utf8.data(); p < end && utf16Length > 0; p = g_utf8_next_char(p))
    {
        utf16Length -= static_cast<unsigned char>(*p) >= 0xF0 ? 2 : 1;
        ++count;
    }
    return count;
}

// The window DeliverKey sends to, borrowed and not owned. Both Activate methods set it, and a
// stock box clears it when its own window goes away.
GtkWindow* activeWindow = nullptr;

bool OnWayland()
{
#ifdef GDK_WINDOWING_WAYLAND
    // A GTK built with Wayland support may still run on X, so the open display is asked at run
    // time.
    return GDK_IS_WAYLAND_DISPLAY(gdk_display_get_default());
#else
    return false;
#endif
}

// Letters map to their lower-case keyvals; a held Shift is told by the event's state alone.
guint KeyvalOf(Key key)
{
    switch (key)
    {
    case Key::Enter:
        return GDK_KEY_Return;
    case Key::KeypadEnter:
        return GDK_KEY_KP_Enter;
    case Key::Escape:
        return GDK_KEY_Escape;
    case Key::Space:
        return GDK_KEY_space;
    case Key::Tab:
        return GDK_KEY_Tab;
    case Key::Backspace:
        return GDK_KEY_BackSpace;
    case Key::Delete:
        return GDK_KEY_Delete;
    case Key::Insert:
        return GDK_KEY_Insert;
    case Key::Home:
        return GDK_KEY_Home;
    case Key::End:
        return GDK_KEY_End;
    case Key::PageUp:
        return GDK_KEY_Page_Up;
    case Key::PageDown:
        return GDK_KEY_Page_Down;
    case Key::Left:
        return GDK_KEY_Left;
    case Key::Right:
        return GDK_KEY_Right;
    case Key::Up:
        return GDK_KEY_Up;
    case Key::Down:
        return GDK_KEY_Down;
    case Key::F10:
        return GDK_KEY_F10;
    case Key::Menu:
        return GDK_KEY_Menu;
    case Key::A:
        return GDK_KEY_a;
    case Key::C:
        return GDK_KEY_c;
    case Key::V:
        return GDK_KEY_v;
    case Key::X:
        return GDK_KEY_x;
    case Key::Y:
        return GDK_KEY_y;
    case Key::Z:
        return GDK_KEY_z;
    }
    throw std::logic_error("no such key");
}

// Runs the main loop until done() holds, failing after a few seconds.
template <class Condition> void WaitUntil(Condition done, const char* what)
{
    // A steady clock, so that setting the system time can neither shorten nor stretch the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The condition is tested before the deadline, so one that already holds returns without
    // running the loop.
    while (!done())
    {
        if (std::chrono::steady_clock::now() > deadline)
            throw std::runtime_error(std::string("timed out waiting for ") + what);
        // Does not block: a blocking iteration could sleep past the deadline when no event comes.
        // The short sleep after it keeps the wait from using a whole processor.
        g_main_context_iteration(nullptr, FALSE);
        g_usleep(1000);
    }
}

#ifdef KELVORN_WAYLAND_INPUT
// Grows and is not reset; PressedThroughCompositor compares it with the value it read before the
// press.
int keysReleased = 0;

// Every event still goes to GTK; key releases are counted on their way, so that a test knows
// when the keys it sent through the compositor have arrived.
void CountKeys(GdkEvent* event, gpointer)
{
    if (event->type == GDK_KEY_RELEASE)
        ++keysReleased;
    // Setting an event handler replaces GTK's own, so without this call no widget would get an
    // event.
    gtk_main_do_event(event);
}

// A Wayland compositor gives the keyboard focus, and with it an active window, only to a seat
// that has a keyboard: the test plugs in one of its own for as long as it runs.
VirtualKeyboard& Keyboard()
{
    // Both statics are set up once, by the first call. The counting handler is in place before the
    // caller gets the keyboard, so no release of a key it presses can slip by uncounted.
    static VirtualKeyboard keyboard;
    static const bool counting = []
    {
        gdk_event_handler_set(CountKeys, nullptr, nullptr);
        return true;
    }();
    (void)counting;
    return keyboard;
}
#endif

void PlugInKeyboard()
{
#ifdef KELVORN_WAYLAND_INPUT
    // Called just for the keyboard it creates on first use.
    if (OnWayland())
        Keyboard();
#endif
}

// On Wayland a key comes through the compositor, as the user's would: only then does the
// window get the serial that lets it own the clipboard after another program has.
bool PressedThroughCompositor(guint keyval, GdkModifierType state)
{
#ifdef KELVORN_WAYLAND_INPUT
    // False tells PressKey that nothing was sent and that it has to deliver the key itself.
    if (!OnWayland())
        return false;
    // Read before the press: if it were read afterwards, a release that had already been counted
    // would be waited for in vain.
    const int before = keysReleased;
    Keyboard().Press(gdk_keyval_name(keyval), {.shift = (state & GDK_SHIFT_MASK) != 0,
                                               .control = (state & GDK_CONTROL_MASK) != 0,
                                               .alt = (state & GDK_MOD1_MASK) != 0});
    WaitUntil([&] { return keysReleased > before; }, "the key to arrive");
    return true;
#else
    (void)keyval;
    (void)state;
    return false;
#endif
}

// A key press and its release, as the X server would deliver them to the window; a menu that
// has the keyboard takes them from there.
void DeliverKey(guint keyval, GdkModifierType state)
{
    GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(activeWindow));
    GdkDisplay* display = gdk_window_get_display(window);
    GdkDevice* keyboard = gdk_seat_get_keyboard(gdk_display_get_default_seat(display));

    // Stays 0 when the keyboard layout has no key for this keyval; the event still carries the
    // keyval itself.
    guint16 keycode = 0;
    GdkKeymapKey* keys = nullptr;
    gint count = 0;
    if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(display), keyval, &keys,
                                          &count) &&
        count > 0)
        keycode = static_cast<guint16>(keys[0].keycode);
    // The array belongs to the caller. It is still null when nothing was found, which g_free
    // accepts.
    g_free(keys);

    for (const GdkEventType type : {GDK_KEY_PRESS, GDK_KEY_RELEASE})
    {
        GdkEvent* event = gdk_event_new(type);
        // gdk_event_free drops the event's reference to its window, so each event needs one of its
        // own. Without it the window's count would fall by one with every event.
        event->key.window = GDK_WINDOW(g_object_ref(window));
        event->key.send_event = FALSE;
        event->key.time = GDK_CURRENT_TIME;
        event->key.state = state;
        event->key.keyval = keyval;
        event->key.hardware_keycode = keycode;
        // GTK warns about a key event that holds no device, and uses the device to find a widget
        // that has grabbed the keyboard, such as an open menu.
        gdk_event_set_device(event, keyboard);
        gtk_main_do_event(event);
        gdk_event_free(event);
    }
}

void SendKey(guint keyval, GdkModifierType state)
{
    // The events are handled before this returns; Settle then runs what they left to the main
    // loop, so that the next key meets the finished result of this one.
    DeliverKey(keyval, state);
    WindowDriver::Settle();
}

} // namespace

void WindowDriver::Activate(TForm& form)
{
    // Comes before the form is shown, because without a keyboard on the seat a Wayland compositor
    // would not make the window active and the wait below would time out.
    PlugInKeyboard();
    // Set before the wait, whose condition reads it.
    activeWindow = form.NativeWindow().window;
    form.Show();
    WaitUntil(
        [] {
            return gtk_window_is_active(activeWindow) &&
                   gtk_widget_get_mapped(GTK_WIDGET(activeWindow));
        },
        "the window to become active");
    Settle();
}

const bool WindowDriver::UpperBoxUndoesEveryEdit = true;
const bool WindowDriver::PairsComeHalfAtATime = false;

namespace
{

// One message per line, gathered from the first TakeToolkitComplaints call on and emptied by each
// call.
std::string complaints;

// GLib's warnings and critical warnings mean that a program asked something of it that does
// not hold: kept for the test that asks, and still written out.
GLogWriterOutput KeepComplaint(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer)
{
    // The level is a set of flags, so it is masked rather than compared. A negative length marks a
    // field as a null-terminated string, the one form that can be read here without a size.
    if ((level & (G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING)) != 0)
        for (gsize i = 0; i < count; ++i)
            if (std::string_view(fields[i].key) == "MESSAGE" && fields[i].length < 0)
                complaints += std::string(static_cast<const char*>(fields[i].value)) + "\n";
    return g_log_writer_default(level, fields, count, nullptr);
}

} // namespace

std::string WindowDriver::TakeToolkitComplaints()
{
    // GLib lets a program set its log writer once, hence the static. Messages logged before the
    // first call are not gathered, so a test that wants to hear them calls this beforehand.
    static const bool listening = []
    {
        g_log_set_writer_func(KeepComplaint, nullptr, nullptr);
        return true;
    }();
    (void)listening;
    // Hands the text over and leaves the store empty, so a complaint is reported to one caller.
    return std::exchange(complaints, std::string());
}

bool WindowDriver::IsShown(TForm& form)
{
    // This is the widget's visible flag, which is set as soon as it is shown, before the window is
    // mapped on the screen.
    return gtk_widget_get_visible(GTK_WIDGET(form.NativeWindow().window)) != FALSE;
}

void WindowDriver::PressKey(Key key, Modifiers modifiers)
{
    // GDK names Alt by its modifier number, MOD1; the three flags combine into one mask.
    int state = 0;
    if (modifiers.shift)
        state |= GDK_SHIFT_MASK;
    if (modifiers.control)
        state |= GDK_CONTROL_MASK;
    if (modifiers.alt)
        state |= GDK_MOD1_MASK;
    // The compositor's path waits for the key to come back as an event; Settle then finishes what
    // it set off. When it reports false the key is delivered below.
    if (PressedThroughCompositor(KeyvalOf(key), static_cast<GdkModifierType>(state)))
        return Settle();
    // An X keyboard gives ISO_Left_Tab for Shift with Tab, and GTK binds moving the focus
    // backwards to it. An event made by hand has to carry that keyval, since no keyboard layout
    // works it out.
    guint keyval = KeyvalOf(key);
    if (key == Key::Tab && modifiers.shift)
        keyval = GDK_KEY_ISO_Left_Tab;
    SendKey(keyval, static_cast<GdkModifierType>(state));
}

void WindowDriver::Type(std::u16string_view text)
{
    // Goes by characters, so a surrogate pair is typed as one key. No Shift is set even for
    // capitals, as the keyval carries the case: "A" is sent as keyval 0x41 with state 0. The text
    // ends at its first null character.
    const std::string utf8 = TextToUtf8(text);
    for (const char* p = utf8.c_str(); *p != '\0'; p = g_utf8_next_char(p))
        SendKey(gdk_unicode_to_keyval(g_utf8_get_char(p)), static_cast<GdkModifierType>(0));
}

namespace
{

AtkEditableText* EditableTextOf(TMemo& memo)
{
    // Asks the view inside the box, since that is the widget that holds the text.
    AtkObject* accessible = gtk_widget_get_accessible(memo.NativeControl().view);
    if (!ATK_IS_EDITABLE_TEXT(accessible))
        throw std::logic_error("the box has no editable text for assistive tools");
    return ATK_EDITABLE_TEXT(accessible);
}

// An owner that offers an image and nothing else, as an image editor does; xclip would hand
// its bytes out for any target asked for.
void OfferImage(std::string_view bytes)
{
    // GTK asks for the data later, whenever somebody pastes, when the caller's bytes may be gone;
    // the copy has to last as long as the offer. A second call replaces what the earlier offer
    // would hand out.
    static std::string image;
    image = bytes;
    static const GtkTargetEntry targets[] = {{const_cast<gchar*>("image/png"), 0, 0}};
    // The test's own process owns this selection, so it is answered while the main loop runs. The
    // 8 in the callback is the size of a data unit in bits.
    gtk_clipboard_set_with_data(
        gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), targets, 1,
        [](GtkClipboard*, GtkSelectionData* data, guint, gpointer)
        {
            gtk_selection_data_set(data, gdk_atom_intern_static_string("image/png"), 8,
                                   reinterpret_cast<const guchar*>(image.data()),
                                   static_cast<gint>(image.size()));
        },
        nullptr, nullptr);
}

} // namespace

namespace
{

// The program that owns a selection for the test from a process of its own, as any other
// program on the desktop would: on X xclip, which offers the one target it is given, and
// TARGETS; on Wayland wl-copy, which offers a text type together with the other names of text.
// Each in the foreground, so that the process started is the owner.
std::vector<std::string> OwnerCommand(const char* selection, const char* target)
{
    // For the clipboard and UTF8_STRING, X gets "xclip -quiet -selection CLIPBOARD -t UTF8_STRING
    // -i" and Wayland "wl-copy --foreground --type text/plain;charset=utf-8". Targets other than
    // UTF8_STRING are passed on as they are.
    if (!OnWayland())
        return {"xclip", "-quiet", "-selection", selection, "-t", target, "-i"};
    // Wayland names UTF-8 text by its MIME type.
    const std::string type =
        std::string_view(target) == "UTF8_STRING" ? "text/plain;charset=utf-8" : target;
    // wl-copy takes the clipboard unless told otherwise, so a selection other than PRIMARY ends up
    // there.
    if (std::string_view(selection) == "PRIMARY")
        return {"wl-copy", "--foreground", "--primary", "--type", type};
    return {"wl-copy", "--foreground", "--type", type};
}

std::vector<gchar*> Argv(std::vector<std::string>& words)
{
    // The pointers lead into the caller's strings, which must outlive the result and stay
    // unchanged while it is used. The closing null marks the end of the list for the functions
    // that start a program.
    std::vector<gchar*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    return argv;
}

} // namespace

// Starts the owner, feeds it the bytes through its standard input, and returns once they can be
// read back from the selection. The result is the process id of the owner, which goes on running
// after the call.
int GtkDriver::OfferSelection(const char* selection, const char* target, std::string_view bytes)
{
    // The owner outlives the test, so it must not hold the test's output open.
    std::vector<std::string> command = OwnerCommand(selection, target);
    std::vector<gchar*> argv = Argv(command);
    // The owner before may have offered the same bytes, and the owner takes the selection some
    // time after it starts: the test holds the selection with other text meanwhile, so that the
    // bytes come back only once the other program has it.
    GtkClipboard* clipboard = gtk_clipboard_get(gdk_atom_intern(selection, FALSE));
    gtk_clipboard_set_text(clipboard, "(no text offered yet)", -1);
    // Taken before the other program starts, or a claim still on its way would undo its own.
    gdk_display_sync(gdk_display_get_default());
    GPid pid = 0;
    gint input = -1;
    GError* error = nullptr;
    // Without the flag that leaves reaping to the caller, GLib takes care of the ended process
    // itself, so no child watch is needed. The program's standard input is the one pipe asked for.
    if (!g_spawn_async_with_pipes(nullptr, argv.data(), nullptr,
                                  static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH |
                                                           G_SPAWN_STDOUT_TO_DEV_NULL |
                                                           G_SPAWN_STDERR_TO_DEV_NULL),
                                  nullptr, nullptr, &pid, &input, nullptr, nullptr, &error))
    {
        // Copied before the error that holds it is freed.
        const std::string message = error->message;
        g_error_free(error);
        throw std::runtime_error(command[0] + ": " + message);
    }
    // A pipe may take less than it is offered: if the first write takes 4096 of 10000 bytes, the
    // next starts at 4096 and offers the other 5904.
    std::size_t written = 0;
    while (written < bytes.size())
    {
        const ssize_t n = write(input, bytes.data() + written, bytes.size() - written);
        if (n <= 0)
            throw std::runtime_error(command[0] + ": write failed");
        written += static_cast<std::size_t>(n);
    }
    // The end of input tells the program that it has the whole text. If the pipe stayed open it
    // would go on reading, offer nothing, and the wait below would time out.
    close(input);
    g_spawn_close_pid(pid);
    WaitUntil(
        [&]
        {
            // Runs the main loop while it waits for the owner's answer, and gives null when the
            // owner does not offer the target. A failed transfer has a negative length, which is
            // read as empty.
            GtkSelectionData* data =
                gtk_clipboard_wait_for_contents(clipboard, gdk_atom_intern(target, FALSE));
            // The same bytes, not only as many: the text before may have had that length.
            const bool ready =
                data != nullptr &&
                std::string_view(reinterpret_cast<const char*>(gtk_selection_data_get_data(data)),
                                 static_cast<std::size_t>(
                                     std::max(0, gtk_selection_data_get_length(data)))) == bytes;
            if (data != nullptr)
                gtk_selection_data_free(data);
            return ready;
        },
        "another program to own the selection");
    return pid;
}

void WindowDriver::SetClipboard(std::string_view bytes, ClipboardForm form)
{
    switch (form)
    {
    case ClipboardForm::Text:
        GtkDriver::OfferSelection("CLIPBOARD", "UTF8_STRING", bytes);
        return;
    case ClipboardForm::Latin1:
    {
        // The bytes arrive as UTF-8 and are offered in Latin-1 under the X target STRING: an "é"
        // comes in as C3 A9 and goes out as E9. A character that Latin-1 lacks, such as the euro
        // sign, makes the conversion return null.
        GMemoryPtr<gchar> latin1(g_convert(bytes.data(), static_cast<gssize>(bytes.size()),
                                           "ISO-8859-1", "UTF-8", nullptr, nullptr, nullptr));
        if (latin1 == nullptr)
            throw std::invalid_argument("not Latin-1 text");
        GtkDriver::OfferSelection("CLIPBOARD", "STRING", latin1.get());
        return;
    }
    case ClipboardForm::Image:
        return OfferImage(bytes);
    }
}

void WindowDriver::SetTextAsAssistiveTool(TMemo& memo, std::u16string_view text)
{
    const std::string utf8 = TextToUtf8(text);
    // Replaces the whole text in one request, as a screen reader or dictation program may, with no
    // key event involved.
    atk_editable_text_set_text_contents(EditableTextOf(memo), utf8.c_str());
    Settle();
}

void WindowDriver::InsertTextAsAssistiveTool(TMemo& memo, int position, std::u16string_view text)
{
    // The position counts UTF-16 units, so the text before it is cut off and its characters
    // counted. In a text of an emoji and "a", position 2 cuts off the surrogate pair, which is one
    // character, and the offset becomes 1.
    const std::string utf8 = TextToUtf8(text);
    // ATK counts characters.
    gint offset = g_utf8_strlen(TextToUtf8(memo.Text().substr(0, position)).c_str(), -1);
    // The length is given in bytes though the offset counts characters. ATK moves the offset past
    // the new text, which is not needed here.
    atk_editable_text_insert_text(EditableTextOf(memo), utf8.c_str(),
                                  static_cast<gint>(utf8.size()), &offset);
    Settle();
}

namespace
{

// What a program writes to its output when run to its end, while the windows go on handling
// their events: it may be asking them for a selection.
std::string OutputOf(std::vector<std::string> command)
{
    // The command was taken by value because these pointers need strings that can be changed and
    // that live until the program has started.
    std::vector<gchar*> argv = Argv(command);
    GError* error = nullptr;
    const GObjectPtr<GSubprocess> process(
        g_subprocess_newv(argv.data(),
                          static_cast<GSubprocessFlags>(G_SUBPROCESS_FLAGS_STDOUT_PIPE |
                                                        G_SUBPROCESS_FLAGS_STDERR_SILENCE),
                          &error));
    if (!process)
    {
        const std::string message = error->message;
        g_error_free(error);
        throw std::runtime_error(command[0] + ": " + message);
    }
    // Lives on this function's stack while the callback writes into it, so the function has to see
    // done before it returns.
    struct Answer
    {
        bool done = false;
        GBytes* output = nullptr;
    } answer;
    // Waiting for the program in a blocking call could hang: it may be asking this very process
    // for the selection, and the answer comes from the main loop.
    g_subprocess_communicate_async(
        process.get(), nullptr, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data)
        {
            auto& to = *static_cast<Answer*>(data);
            g_subprocess_communicate_finish(G_SUBPROCESS(source), result, &to.output, nullptr,
                                            nullptr);
            to.done = true;
        },
        &answer);
    // A program that does not end within the wait is stopped. The second wait is still needed, as
    // the callback has yet to write into the answer above.
    if (!WindowDriver::SettleUntil([&] { return answer.done; }))
    {
        g_subprocess_force_exit(process.get());
        WaitUntil([&] { return answer.done; }, "a stopped program");
    }
    std::string output;
    // The output stays null when reading it failed, and the result is then an empty string. GLib
    // may also give a null pointer for zero bytes, which the text must not be built from.
    if (answer.output != nullptr)
    {
        gsize size = 0;
        const auto* bytes = static_cast<const char*>(g_bytes_get_data(answer.output, &size));
        output.assign(bytes != nullptr ? bytes : "", size);
        g_bytes_unref(answer.output);
    }
    return output;
}

} // namespace

std::string GtkDriver::SelectionAsOthersRead(const char* selection)
{
    // Each system's reader asks for UTF-8 text under the name used there. wl-paste would add a
    // line end of its own without --no-newline, and the comparison with the copied text would
    // fail.
    if (!OnWayland())
        return OutputOf({"xclip", "-o", "-selection", selection, "-t", "UTF8_STRING"});
    if (std::string_view(selection) == "PRIMARY")
        return OutputOf(
            {"wl-paste", "--primary", "--no-newline", "--type", "text/plain;charset=utf-8"});
    return OutputOf({"wl-paste", "--no-newline", "--type", "text/plain;charset=utf-8"});
}

std::string WindowDriver::Clipboard()
{
    // On Wayland only the compositor tells whether another program can read what was copied.
    if (OnWayland())
        return GtkDriver::SelectionAsOthersRead("CLIPBOARD");
    // Null means that nobody owns the clipboard or that its owner has no UTF-8 text; both read as
    // an empty string. The text is built with its length, so null characters inside it are kept.
    GtkSelectionData* data = gtk_clipboard_wait_for_contents(
        gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), gdk_atom_intern_static_string("UTF8_STRING"));
    if (data == nullptr)
        return "";
    std::string text(reinterpret_cast<const char*>(gtk_selection_data_get_data(data)),
                     static_cast<std::size_t>(std::max(0, gtk_selection_data_get_length(data))));
    gtk_selection_data_free(data);
    return text;
}

void WindowDriver::Settle()
{
    // Ends when no source is ready. A timer that is not due yet or an answer from another program
    // is not waited for; that takes SettleUntil.
    while (g_main_context_iteration(nullptr, FALSE))
    {
    }
}

bool WindowDriver::SettleUntil(const std::function<bool()>& condition)
{
    try
    {
        // Turns a timeout into false. A std::runtime_error from the condition itself also ends up
        // as false, while other kinds of exception pass through.
        WaitUntil(condition, "a condition");
        return true;
    }
    catch (const std::runtime_error&)
    {
        return false;
    }
}

namespace
{

// Run by a timer: G_SOURCE_CONTINUE has it look again at the next tick until a message box is on
// the screen, and G_SOURCE_REMOVE ends it after that one box.
gboolean CloseMessageBox(gpointer data)
{
    auto& seen = *static_cast<WindowDriver::MessageBoxSeen*>(data);
    GList* toplevels = gtk_window_list_toplevels();
    GtkMessageDialog* box = nullptr;
    for (GList* item = toplevels; item != nullptr; item = item->next)
        if (GTK_IS_MESSAGE_DIALOG(item->data) && gtk_widget_get_mapped(GTK_WIDGET(item->data)))
            box = GTK_MESSAGE_DIALOG(item->data);
    // Frees the list alone; the windows in it are not owned here.
    g_list_free(toplevels);
    if (box == nullptr)
        return G_SOURCE_CONTINUE;

    GtkMessageType type = GTK_MESSAGE_OTHER;
    gchar* text = nullptr;
    // Reading a string property gives a copy, which has to be freed.
    g_object_get(box, "message-type", &type, "text", &text, nullptr);
    seen.shown = true;
    seen.errorIcon = type == GTK_MESSAGE_ERROR;
    seen.text = text != nullptr ? text : "";
    g_free(text);
    seen.title = gtk_window_get_title(GTK_WINDOW(box));
    // Comes last, because the response ends the dialog's run and the code that opened it may then
    // destroy it.
    gtk_dialog_response(GTK_DIALOG(box), GTK_RESPONSE_OK);
    return G_SOURCE_REMOVE;
}

} // namespace

void WindowDriver::CloseNextMessageBox(MessageBoxSeen& seen)
{
    // To be called before the action that opens the box, since a modal box runs a main loop of its
    // own and the action returns only after the box is closed. The timer keeps a pointer to seen,
    // which must live until the box has been handled.
    g_timeout_add(20, CloseMessageBox, &seen);
}

namespace
{

std::string WithoutMnemonic(std::string label)
{
    // GTK marks the access key with an underscore: "Cu_t" becomes "Cut".
    std::erase(label, '_');
    return label;
}

GtkMenu* ShownMenu()
{
    // GTK puts a popped-up menu inside a top-level window of its own, so the menu is looked for as
    // the child of a mapped one. With more than one on the screen the last in the list is taken;
    // with none the result is null.
    GtkMenu* menu = nullptr;
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* item = toplevels; item != nullptr; item = item->next)
        if (gtk_widget_get_mapped(GTK_WIDGET(item->data)))
            if (GtkWidget* child = gtk_bin_get_child(GTK_BIN(item->data)); GTK_IS_MENU(child))
                menu = GTK_MENU(child);
    g_list_free(toplevels);
    return menu;
}

// The menu's items as shown, separators left out, each with its label as written.
std::vector<GtkMenuItem*> ShownItems(GtkMenu* menu)
{
    // The pointers are borrowed from the menu and hold as long as its items do; just the list is
    // freed.
    std::vector<GtkMenuItem*> shown;
    GList* items = gtk_container_get_children(GTK_CONTAINER(menu));
    for (GList* item = items; item != nullptr; item = item->next)
        if (gtk_widget_get_visible(GTK_WIDGET(item->data)) &&
            !GTK_IS_SEPARATOR_MENU_ITEM(item->data))
            shown.push_back(GTK_MENU_ITEM(item->data));
    g_list_free(items);
    return shown;
}

std::string LabelOf(GtkMenuItem* item)
{
    const char* label = gtk_menu_item_get_label(item);
    return label != nullptr ? label : "";
}

// A box's menu learns whether the clipboard holds text from the clipboard's owner, after it
// is shown. The menu is read once the driver has asked the same after it: GTK answers in
// turn, so by then the menu has its answer too.
void OnceMenuKnowsClipboard(GSourceFunc read, gpointer data)
{
    // Carries the function and its data through GTK's single pointer. The request gives up
    // ownership with release, and the callback takes it back into a unique_ptr, so it is freed
    // after its one use.
    struct Reading
    {
        GSourceFunc read;
        gpointer data;
    };
    gtk_clipboard_request_targets(
        gtk_clipboard_get(GDK_SELECTION_CLIPBOARD),
        [](GtkClipboard*, GdkAtom*, gint, gpointer pending)
        {
            const std::unique_ptr<Reading> reading(static_cast<Reading*>(pending));
            // Called directly and not as a timer, so its return value has no effect.
            reading->read(reading->data);
        },
        std::make_unique<Reading>(Reading{read, data}).release());
}

gboolean ReadAndCloseMenu(gpointer data)
{
    // Looked up again, since the menu may have closed while the clipboard's owner was being asked;
    // then nothing is recorded.
    GtkMenu* menu = ShownMenu();
    if (menu == nullptr)
        return G_SOURCE_REMOVE;
    auto& seen = *static_cast<std::vector<WindowDriver::MenuItemSeen>*>(data);
    // Adds to what the list already holds, and reads the items before the menu is closed.
    for (GtkMenuItem* item : ShownItems(menu))
        seen.push_back(
            {WithoutMnemonic(LabelOf(item)), gtk_widget_get_sensitive(GTK_WIDGET(item)) != FALSE});
    gtk_menu_shell_deactivate(GTK_MENU_SHELL(menu));
    return G_SOURCE_REMOVE;
}

gboolean CloseMenu(gpointer data)
{
    // The timer ends as soon as a menu is up. If it went on, the next tick could ask for a second
    // reading before the first had its answer, and the items would be listed twice.
    if (ShownMenu() == nullptr)
        return G_SOURCE_CONTINUE;
    OnceMenuKnowsClipboard(ReadAndCloseMenu, data);
    return G_SOURCE_REMOVE;
}

// The label wanted, without its underscore. There is room for one choice, so a second call to
// ChooseFromNextMenu before the menu opens replaces the first.
std::string pendingChoice;

gboolean ChooseShownMenuItem(gpointer)
{
    GtkMenu* menu = ShownMenu();
    if (menu == nullptr)
        return G_SOURCE_REMOVE;
    for (GtkMenuItem* item : ShownItems(menu))
        if (const std::string label = LabelOf(item); WithoutMnemonic(label) == pendingChoice)
        {
            // Chooses by the access key, as a user would: in "Cu_t" the mark is at 2, so the "t"
            // at 3 is sent. It is made lower case to match a key pressed without Shift, and the
            // size check covers an underscore at the very end.
            const std::size_t mark = label.find('_');
            if (mark != std::string::npos && mark + 1 < label.size())
                DeliverKey(gdk_unicode_to_keyval(g_ascii_tolower(label[mark + 1])),
                           static_cast<GdkModifierType>(0));
            return G_SOURCE_REMOVE;
        }
    // No item has that label: the menu is closed so that it does not stay open and keep the
    // keyboard.
    gtk_menu_shell_deactivate(GTK_MENU_SHELL(menu));
    return G_SOURCE_REMOVE;
}

gboolean ChooseMenuItem(gpointer)
{
    if (ShownMenu() == nullptr)
        return G_SOURCE_CONTINUE;
    OnceMenuKnowsClipboard(ChooseShownMenuItem, nullptr);
    return G_SOURCE_REMOVE;
}

} // namespace

void WindowDriver::CloseNextMenu(std::vector<MenuItemSeen>& items)
{
    // Has to be armed before the menu is opened. The list must outlive the timer, which holds a
    // pointer to it.
    g_timeout_add(20, CloseMenu, &items);
}

void WindowDriver::ChooseFromNextMenu(std::string label)
{
    pendingChoice = std::move(label);
    g_timeout_add(20, ChooseMenuItem, nullptr);
}

void GtkDriver::MovePointer(const std::string& xdotoolActions)
{
    gchar** argv = nullptr;
    // Splits the line by the shell's quoting rules without running a shell: "mousemove 10 20 click
    // 1" becomes xdotool and five arguments.
    if (!g_shell_parse_argv(("xdotool " + xdotoolActions).c_str(), nullptr, &argv, nullptr))
        throw std::invalid_argument("not a command: " + xdotoolActions);
    GPid pid = 0;
    // The child watch below needs a process that GLib has not reaped itself, hence
    // G_SPAWN_DO_NOT_REAP_CHILD.
    const bool started =
        g_spawn_async(nullptr, argv, nullptr,
                      static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD),
                      nullptr, nullptr, &pid, nullptr);
    g_strfreev(argv);
    if (!started)
        throw std::runtime_error("cannot start xdotool");
    // The window must go on handling events meanwhile: a drag waits for answers from it.
    bool done = false;
    g_child_watch_add(
        pid, [](GPid, gint, gpointer finished) { *static_cast<bool*>(finished) = true; }, &done);
    // The time limit covers the whole run, with the pauses written into the actions, so a long
    // gesture has to fit into ten seconds.
    WaitUntil([&] { return done; }, "the pointer's moves");
    WindowDriver::Settle();
}

namespace
{

// Through the box's accessible text, which tells where each character stands on the screen;
// nothing when the character is outside the part of the box in sight. With the box's own
// rectangle on the screen, what is in sight.
struct CharacterPlace
{
    GdkRectangle character;
    GdkRectangle inSight;
};

std::optional<CharacterPlace> PlaceOfCharacter(GtkWidget* box, std::string_view utf8, int index)
{
    AtkObject* accessible = gtk_widget_get_accessible(box);
    if (!ATK_IS_TEXT(accessible))
        throw std::logic_error("the box tells no character's place");
    CharacterPlace place{};
    GdkRectangle& c = place.character;
    // The index counts UTF-16 units and ATK counts characters. The rectangle is asked for in
    // screen coordinates because xdotool moves the pointer by them.
    atk_text_get_character_extents(ATK_TEXT(accessible), CharacterCount(utf8, index), &c.x, &c.y,
                                   &c.width, &c.height, ATK_XY_SCREEN);
    // What is in sight is the scrolled window's inside.
    GtkWidget* scrolled = gtk_widget_get_parent(box);
    GtkWidget* toplevel = gtk_widget_get_toplevel(scrolled);
    int left = 0;
    int top = 0;
    // The window's place on the screen plus the scrolled part's place in the window: a window at
    // (100, 50) with the box at (8, 30) inside it gives a view that starts at (108, 80).
    gdk_window_get_origin(gtk_widget_get_window(toplevel), &left, &top);
    int x0 = 0;
    int y0 = 0;
    gtk_widget_translate_coordinates(scrolled, toplevel, 0, 0, &x0, &y0);
    place.inSight = {left + x0, top + y0, gtk_widget_get_allocated_width(scrolled),
                     gtk_widget_get_allocated_height(scrolled)};
    // The same point that a click would use. A character at (200, 300), 8 wide and 16 high, gives
    // (202, 308); one too narrow to divide still gets one pixel. The right and bottom edges lie
    // outside, and a height of 0 counts as not in sight.
    const GdkPoint middle{c.x + std::max(1, c.width / 4), c.y + c.height / 2};
    const GdkRectangle& s = place.inSight;
    if (c.height == 0 || middle.x < s.x || middle.y < s.y || middle.x >= s.x + s.width ||
        middle.y >= s.y + s.height)
        return std::nullopt;
    return place;
}

// The middle of the character's first half, where a click lands on it rather than after it.
std::optional<GdkPoint> CharacterPoint(GtkWidget* box, std::string_view utf8, int index)
{
    const std::optional<CharacterPlace> place = PlaceOfCharacter(box, utf8, index);
    if (!place)
        return std::nullopt;
    const GdkRectangle& c = place->character;
    return GdkPoint{c.x + std::max(1, c.width / 4), c.y + c.height / 2};
}

GdkPoint SpotPoint(GtkWidget* box, std::string_view utf8, const WindowDriver::PointerSpot& spot)
{
    const std::optional<CharacterPlace> place = PlaceOfCharacter(box, utf8, spot.index);
    if (!place)
        throw std::out_of_range("the character is not in sight");
    const GdkRectangle& c = place->character;
    const GdkRectangle& s = place->inSight;
    using Where = WindowDriver::PointerSpot::Where;
    switch (spot.where)
    {
    case Where::FirstHalf:
        return {c.x + std::max(1, c.width / 4), c.y + c.height / 2};
    case Where::SecondHalf:
        // Three quarters across, 6 pixels into a character 8 wide, where a click puts the caret
        // after it.
        return {c.x + c.width * 3 / 4, c.y + c.height / 2};
    case Where::PastRowEnd:
        // Near the right edge of what is in sight, at the height of the character's row. It lies
        // past the row's end as long as the row stops short of that edge.
        return {s.x + s.width - 24, c.y + c.height / 2};
    case Where::BelowText:
        break;
    }
    // Below the text only when the text leaves the bottom of the box free; the column is that of
    // the character.
    return {c.x + std::max(1, c.width / 4), s.y + s.height - 6};
}

void GestureOn(GtkWidget* box, std::string_view utf8,
               const std::vector<WindowDriver::PointerStep>& steps)
{
    using Action = WindowDriver::PointerStep::Action;
    // All steps go into one xdotool run, and their points are worked out before the pointer first
    // moves. If the gesture itself scrolls the box, the later points do not follow. A press at
    // (202, 308) adds " mousemove 202 308 mousedown 1".
    std::string actions;
    for (const WindowDriver::PointerStep& step : steps)
    {
        const GdkPoint point = SpotPoint(box, utf8, step.spot);
        actions += " mousemove " + std::to_string(point.x) + " " + std::to_string(point.y);
        switch (step.action)
        {
        case Action::Move:
            actions += " sleep 0.05";
            break;
        case Action::Press:
            actions += " mousedown 1";
            break;
        case Action::Release:
            actions += " mouseup 1";
            break;
        case Action::Click:
            actions += " click 1";
            break;
        case Action::DoubleClick:
            // The clicks follow each other after 40 milliseconds, well within GTK's usual
            // double-click time, so they are taken as one gesture.
            actions += " click --repeat 2 --delay 40 1";
            break;
        case Action::TripleClick:
            actions += " click --repeat 3 --delay 40 1";
            break;
        case Action::ShiftClick:
            // Shift is let go in the same run; otherwise it would stay down for whatever the test
            // does next.
            actions += " keydown shift click 1 keyup shift";
            break;
        case Action::MiddleClick:
            actions += " click 2";
            break;
        }
    }
    GtkDriver::MovePointer(actions);
}

GdkPoint PointOrThrow(GtkWidget* box, std::string_view utf8, int index)
{
    if (const std::optional<GdkPoint> point = CharacterPoint(box, utf8, index))
        return *point;
    throw std::out_of_range("the character is not in sight");
}

std::string MoveAction(GdkPoint point)
{
    return "mousemove " + std::to_string(point.x) + " " + std::to_string(point.y);
}

void DoubleClickCharacterOf(GtkWidget* box, std::string_view utf8, int index)
{
    GtkDriver::MovePointer(MoveAction(PointOrThrow(box, utf8, index)) +
                           " click --repeat 2 --delay 30 1");
}

GtkWidget* ViewOf(TMemo& memo)
{
    return memo.NativeControl().view;
}

} // namespace

bool WindowDriver::CharacterInSight(TMemo& memo, int index)
{
    return CharacterPoint(ViewOf(memo), TextToUtf8(memo.Text()), index).has_value();
}

void WindowDriver::ClickCharacter(TMemo& memo, int index, bool extend)
{
    const std::string move = MoveAction(PointOrThrow(ViewOf(memo), TextToUtf8(memo.Text()), index));
    GtkDriver::MovePointer(extend ? move + " keydown shift click 1 keyup shift"
                                  : move + " click 1");
}

void WindowDriver::DragBetweenCharacters(TMemo& memo, int from, int to)
{
    const std::string utf8 = TextToUtf8(memo.Text());
    // Both ends must be in sight at the start, as the two points are found before the button goes
    // down. The pauses give the box time to handle the press and the motion before the release.
    GtkDriver::MovePointer(
        MoveAction(PointOrThrow(ViewOf(memo), utf8, from)) + " mousedown 1 sleep 0.05 " +
        MoveAction(PointOrThrow(ViewOf(memo), utf8, to)) + " sleep 0.05 mouseup 1");
}

void WindowDriver::DoubleClickCharacter(TMemo& memo, int index)
{
    DoubleClickCharacterOf(ViewOf(memo), TextToUtf8(memo.Text()), index);
}

void WindowDriver::Gesture(TMemo& memo, const std::vector<PointerStep>& steps)
{
    GestureOn(ViewOf(memo), TextToUtf8(memo.Text()), steps);
}

// Plain pointers, none of them owned one by one: the window contains the view and the view holds
// the buffer, so destroying the window ends all three.
struct WindowDriver::StockBox::Native
{
    GtkWidget* window;
    GtkTextView* view;
    GtkTextBuffer* buffer;

    std::string Utf8() const
    {
        GtkTextIter start;
        GtkTextIter end;
        gtk_text_buffer_get_bounds(buffer, &start, &end);
        // Hidden characters are included, since the buffer's offsets count them too and the
        // conversions to and from UTF-16 depend on the same count.
        const GMemoryPtr<gchar> text(gtk_text_buffer_get_text(buffer, &start, &end, TRUE));
        return text.get();
    }
};

// The text view of GTK 3 has no undo of its own.
const bool WindowDriver::StockBox::HasUndo = false;
// The buffer holds whole characters as UTF-8, so an edit cannot leave half a surrogate pair
// behind.
const bool WindowDriver::StockBox::KeepsSurrogatePairs = true;

WindowDriver::StockBox::StockBox(const TMemo& like) : native_(std::make_unique<Native>())
{
    // The box to be matched must have been laid out already, because its allocated size is what
    // the stock box asks for.
    GtkWidget* likeWidget = like.NativeControl().scrolled;
    native_->window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
    // Its scroll bar beside the text, not over it, as the box's: the text is as wide.
    gtk_scrolled_window_set_overlay_scrolling(GTK_SCROLLED_WINDOW(scrolled), FALSE);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scrolled), GTK_POLICY_NEVER,
                                   GTK_POLICY_ALWAYS);
    gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(scrolled), GTK_SHADOW_IN);
    gtk_widget_set_size_request(scrolled, gtk_widget_get_allocated_width(likeWidget),
                                gtk_widget_get_allocated_height(likeWidget));
    native_->view = GTK_TEXT_VIEW(gtk_text_view_new());
    native_->buffer = gtk_text_view_get_buffer(native_->view);
    gtk_text_view_set_wrap_mode(native_->view, GTK_WRAP_WORD_CHAR);
    gtk_text_view_set_editable(native_->view, !like.ReadOnly());
    // In the box's own font and with its margins, so that its rows wrap where the box's do.
    const PangoFontDescription* font =
        pango_context_get_font_description(gtk_widget_get_pango_context(like.NativeControl().view));
    // Pango keeps sizes in units of 1/1024: 11264 becomes 11, in points, or in pixels when the
    // font description calls its size absolute.
    const std::string css =
        "textview { font-family: \"" + std::string(pango_font_description_get_family(font)) +
        "\"; font-size: " +
        std::to_string(static_cast<double>(pango_font_description_get_size(font)) / PANGO_SCALE) +
        (pango_font_description_get_size_is_absolute(font) ? "px" : "pt") + "; }";
    GtkCssProvider* style = gtk_css_provider_new();
    gtk_css_provider_load_from_data(style, css.c_str(), -1, nullptr);
    // Added to this one view's style context, so other text views on the screen keep their look.
    gtk_style_context_add_provider(gtk_widget_get_style_context(GTK_WIDGET(native_->view)),
                                   GTK_STYLE_PROVIDER(style),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    // The style context keeps a reference of its own, so this one can go.
    g_object_unref(style);
    gtk_text_view_set_left_margin(native_->view, 2);
    gtk_text_view_set_right_margin(native_->view, 2);
    gtk_container_add(GTK_CONTAINER(scrolled), GTK_WIDGET(native_->view));
    gtk_container_add(GTK_CONTAINER(native_->window), scrolled);
    gtk_widget_show_all(native_->window);
}

WindowDriver::StockBox::~StockBox()
{
    // Otherwise the next key would be delivered to a window that no longer exists.
    if (activeWindow == GTK_WINDOW(native_->window))
        activeWindow = nullptr;
    gtk_widget_destroy(native_->window);
    Settle();
}

void WindowDriver::StockBox::Activate()
{
    // Set before the wait, whose condition reads it. An active window is not enough here: keys go
    // to the widget with the focus, so the view has to have that too.
    activeWindow = GTK_WINDOW(native_->window);
    gtk_window_present(activeWindow);
    gtk_widget_grab_focus(GTK_WIDGET(native_->view));
    WaitUntil(
        [&] {
            return gtk_window_is_active(activeWindow) &&
                   gtk_widget_has_focus(GTK_WIDGET(native_->view));
        },
        "the stock box to become active");
    Settle();
}

bool WindowDriver::StockBox::Focused() const
{
    return gtk_widget_has_focus(GTK_WIDGET(native_->view)) != FALSE;
}

void WindowDriver::StockBox::SetText(std::u16string_view text)
{
    const std::string utf8 = TextToUtf8(text);
    gtk_text_buffer_set_text(native_->buffer, utf8.data(), static_cast<gint>(utf8.size()));
}

std::u16string WindowDriver::StockBox::Text() const
{
    return Utf8ToUtf16(native_->Utf8());
}

int WindowDriver::StockBox::SelStart() const
{
    GtkTextIter start;
    GtkTextIter end;
    // The two ends come in text order whichever way the selection was made, and are equal when
    // nothing is selected.
    gtk_text_buffer_get_selection_bounds(native_->buffer, &start, &end);
    return Utf16Length(native_->Utf8(), gtk_text_iter_get_offset(&start));
}

int WindowDriver::StockBox::SelLength() const
{
    GtkTextIter start;
    GtkTextIter end;
    gtk_text_buffer_get_selection_bounds(native_->buffer, &start, &end);
    const std::string text = native_->Utf8();
    // The difference of two lengths measured from the start. In "a", an emoji and "b", a selection
    // from character 1 to 3 gives 4 - 1 = 3 units.
    return Utf16Length(text, gtk_text_iter_get_offset(&end)) -
           Utf16Length(text, gtk_text_iter_get_offset(&start));
}

void WindowDriver::StockBox::SetSelection(int start, int length)
{
    const std::string text = native_->Utf8();
    GtkTextIter from;
    GtkTextIter to;
    // Both ends are converted from the start of the text; the length alone could not be, since it
    // depends on which characters it covers.
    gtk_text_buffer_get_iter_at_offset(native_->buffer, &from, CharacterCount(text, start));
    gtk_text_buffer_get_iter_at_offset(native_->buffer, &to, CharacterCount(text, start + length));
    // The first position is the caret and the second the fixed end, so the caret stands after the
    // selection and Shift with an arrow key moves its far end.
    gtk_text_buffer_select_range(native_->buffer, &to, &from);
}

void WindowDriver::StockBox::DoubleClickCharacter(int index)
{
    DoubleClickCharacterOf(GTK_WIDGET(native_->view), native_->Utf8(), index);
}

void WindowDriver::StockBox::Gesture(const std::vector<PointerStep>& steps)
{
    GestureOn(GTK_WIDGET(native_->view), native_->Utf8(), steps);
}

void GtkDriver::PressKeyval(unsigned keyval, unsigned modifiers)
{
    // Takes GDK's own keyval and modifier mask, for keys that Key does not name. The event is made
    // here on Wayland too and does not go through the compositor.
    DeliverKey(keyval, static_cast<GdkModifierType>(modifiers));
    WindowDriver::Settle();
}

void GtkDriver::MiddleClickBelowText(TMemo& memo)
{
    // The event is built by hand and the real pointer stays where it is. Its coordinates are
    // relative to the view's window: with a height of 200 the click is at (4, 198). A middle click
    // makes a GTK text view paste the primary selection. Nothing settles afterwards, so a paste
    // that waits for the selection's owner may still be under way on return.
    GdkWindow* window = gtk_widget_get_window(memo.NativeControl().view);
    GdkDevice* pointer =
        gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_window_get_display(window)));
    for (const GdkEventType type : {GDK_BUTTON_PRESS, GDK_BUTTON_RELEASE})
    {
        GdkEvent* event = gdk_event_new(type);
        event->button.window = GDK_WINDOW(g_object_ref(window));
        event->button.time = GDK_CURRENT_TIME;
        event->button.button = GDK_BUTTON_MIDDLE;
        event->button.x = 4;
        event->button.y = gdk_window_get_height(window) - 2;
        gdk_event_set_device(event, pointer);
        gtk_main_do_event(event);
        gdk_event_free(event);
    }
}

void SendKey(guint keyval, GdkModifierType state)
{
    DeliverKey(keyval, state);
    WindowDriver::Settle();
}
