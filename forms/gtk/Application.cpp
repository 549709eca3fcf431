#include "FormNative.h"
#include "GObjectPtr.h"
#include "OutsideDestruction.h"
#include "SessionBus.h"
#include "StartUp.h"
#include "forms/Platform.h"
#include "forms/Resources.h"

#include <optional>

namespace
{

// The application icon at each size the executable carries; windows without an icon of their
// own, the task bar and the window switcher show it. Larger sizes come from the icon theme:
// GTK leaves them out of the window's icon property.
void UseApplicationIcon()
{
    GList* icons = nullptr;
    for (const char* name : {"MAINICON_16", "MAINICON_24", "MAINICON_32", "MAINICON_48"})
    {
        const std::string_view png = FindResourceText(name);
        GObjectPtr<GdkPixbufLoader> loader(gdk_pixbuf_loader_new_with_type("png", nullptr));
        if (gdk_pixbuf_loader_write(loader.get(), reinterpret_cast<const guchar*>(png.data()),
                                    png.size(), nullptr) &&
            gdk_pixbuf_loader_close(loader.get(), nullptr))
            icons = g_list_append(icons, g_object_ref(gdk_pixbuf_loader_get_pixbuf(loader.get())));
    }
    gtk_window_set_default_icon_list(icons);
    g_list_free_full(icons, g_object_unref);
}

// From the start until the first window has drawn itself, failing to start is told as such.
std::optional<StartUpFailures> startingUp;

gboolean StartedUp(gpointer)
{
    startingUp.reset();
    return G_SOURCE_REMOVE;
}

// Once: the frame that the first window draws is done by the time the main loop idles.
gboolean FirstDrawing(GSignalInvocationHint*, guint, const GValue*, gpointer)
{
    g_idle_add(StartedUp, nullptr);
    return FALSE;
}

} // namespace

void TApplication::Initialize()
{
    const std::string path = Platform::ExecutablePath();
    GMemoryPtr<gchar> programName(g_path_get_basename(path.c_str()));
    g_set_prgname(programName.get());
    startingUp.emplace();
    ConnectSessionBusWithin(std::chrono::seconds(3));
    if (!gtk_init_check(nullptr, nullptr))
        CannotStart("the display cannot be opened");
    g_signal_add_emission_hook(g_signal_lookup("draw", GTK_TYPE_WIDGET), 0, FirstDrawing, nullptr,
                               nullptr);
    TakeOutsideDestructionAsClose();
    g_set_application_name(Title().c_str());
    UseApplicationIcon();
}

void TApplication::Run()
{
    if (mainForm_ == nullptr)
        return;
    GtkWindow* window = mainForm_->NativeWindow().window;
    const gulong hidden = g_signal_connect(window, "hide", G_CALLBACK(gtk_main_quit), nullptr);
    mainForm_->Show();
    gtk_main();
    g_signal_handler_disconnect(window, hidden);
}

void TApplication::ProcessMessages()
{
    while (gtk_events_pending())
        gtk_main_iteration_do(FALSE);
}
