#include "Desktop.h"
#include "FormNative.h"
#include "MemoNative.h"
#include "conversion/HexEscape.h"
#include "forms/Geometry.h"

#include <cmath>
#include <sstream>
#include <utility>

namespace
{

const char* ThemeColor(TColor color)
{
    switch (color)
    {
    case TColor::clBtnFace:
        return "@theme_bg_color";
    case TColor::clWindow:
        return "@theme_base_color";
    case TColor::clWindowText:
        return "@theme_text_color";
    }
    return "@theme_fg_color";
}

void CenterOnDesktop(GtkWindow* window, int outerWidth, int outerHeight)
{
    const TPoint origin = DesktopCenteredOrigin(
        DesktopRect(gtk_widget_get_display(GTK_WIDGET(window))), outerWidth, outerHeight);
    gtk_window_move(window, origin.X, origin.Y);
}

// The window manager's frame is known only once the window is mapped: centre again on the
// outer size if the frame made it larger.
gboolean MappedWithFrame(GtkWidget* widget, GdkEvent*, gpointer)
{
    GdkRectangle frame;
    gdk_window_get_frame_extents(gtk_widget_get_window(widget), &frame);
    int width = 0;
    int height = 0;
    gtk_window_get_size(GTK_WINDOW(widget), &width, &height);
    if (frame.width != width || frame.height != height)
        CenterOnDesktop(GTK_WINDOW(widget), frame.width, frame.height);
    g_signal_handlers_disconnect_by_func(widget, reinterpret_cast<gpointer>(MappedWithFrame),
                                         nullptr);
    return FALSE;
}

// Closing a form hides it; the application ends when its main form is hidden.
gboolean DeleteRequested(GtkWidget* widget, GdkEvent*, gpointer)
{
    gtk_widget_hide(widget);
    return TRUE;
}

void MakeDialogFrame(GtkWindow* window)
{
    gtk_window_set_resizable(window, FALSE);
    gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_DIALOG);
    gtk_widget_realize(GTK_WIDGET(window));
    GdkWindow* gdkWindow = gtk_widget_get_window(GTK_WIDGET(window));
    gdk_window_set_functions(gdkWindow, static_cast<GdkWMFunction>(GDK_FUNC_MOVE | GDK_FUNC_CLOSE));
    gdk_window_set_decorations(gdkWindow, static_cast<GdkWMDecoration>(
                                              GDK_DECOR_BORDER | GDK_DECOR_TITLE | GDK_DECOR_MENU));
}

} // namespace

// The form holds a reference of its own to its window, which GTK may destroy before it does.
TForm::Native::Native()
    : window(GTK_WINDOW(g_object_ref(gtk_window_new(GTK_WINDOW_TOPLEVEL)))),
      fixed(GTK_FIXED(gtk_fixed_new())), style(gtk_css_provider_new())
{
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(fixed));
    g_signal_connect(window, "delete-event", G_CALLBACK(DeleteRequested), nullptr);
    gtk_style_context_add_provider_for_screen(gtk_widget_get_screen(GTK_WIDGET(window)),
                                              GTK_STYLE_PROVIDER(style.get()),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

TForm::Native::~Native()
{
    gtk_style_context_remove_provider_for_screen(gtk_widget_get_screen(GTK_WIDGET(window)),
                                                 GTK_STYLE_PROVIDER(style.get()));
    gtk_widget_destroy(GTK_WIDGET(window));
    g_object_unref(window);
}

namespace
{

GtkSettings* SettingsOf(GtkWindow* window)
{
    return gtk_settings_get_for_screen(gtk_widget_get_screen(GTK_WIDGET(window)));
}

// The desktop's font density changed, when the user made the text larger, say.
void FontDensityChanged(TForm* form)
{
    try
    {
        form->DensityChanged();
    }
    catch (...)
    {
        Application->HandleException(form);
    }
}

} // namespace

TForm::TForm(TComponent* Owner) : TComponent(Owner), native_(std::make_unique<Native>())
{
    g_signal_connect_swapped(SettingsOf(native_->window), "notify::gtk-xft-dpi",
                             G_CALLBACK(FontDensityChanged), this);
}

TForm::~TForm()
{
    g_signal_handlers_disconnect_by_data(SettingsOf(native_->window), this);
    // The controls' widgets live inside the window: they go first.
    DestroyComponents();
}

void TForm::SetCaption(std::u16string caption)
{
    caption_ = std::move(caption);
    gtk_window_set_title(native_->window, TextToUtf8(caption_).c_str());
}

int TForm::ApplyFont()
{
    // Widgets are styled by name, so each form's rules reach only its own window and controls.
    gtk_widget_set_name(GTK_WIDGET(native_->window), Name().c_str());
    // The layout's font height is for its own pixels per inch; the desktop's font settings may
    // ask for more (or less), as they do of any text it shows. The setting is read itself: when
    // it changes, the screen's resolution may not have followed yet.
    gint xftDpi = -1;
    g_object_get(SettingsOf(native_->window), "gtk-xft-dpi", &xftDpi, nullptr);
    const int fontPixels =
        xftDpi > 0 ? static_cast<int>(
                         std::lround(-font_.Height * (xftDpi / 1024.0) / designPixelsPerInch_))
                   : -font_.Height;
    std::ostringstream css;
    css << "window#" << Name() << " { font-family: \"" << font_.Name
        << "\"; font-size: " << fontPixels << "px; background-color: " << ThemeColor(color_)
        << "; }\n";
    for (TControl* control : controls_)
    {
        auto* memo = dynamic_cast<TMemo*>(control);
        if (memo == nullptr)
            continue;
        gtk_widget_set_name(memo->NativeControl().view, memo->Name().c_str());
        css << "window#" << Name() << " textview#" << memo->Name()
            << ".view:not(:selected) { color: " << ThemeColor(font_.Color)
            << "; background-color: " << ThemeColor(memo->Color()) << "; }\n";
    }
    gtk_css_provider_load_from_data(native_->style.get(), css.str().c_str(), -1, nullptr);

    // Measured in the font just asked for: the window's style takes it up only on its next frame.
    GObjectPtr<PangoLayout> zero(gtk_widget_create_pango_layout(GTK_WIDGET(native_->window), "0"));
    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family(font, font_.Name.c_str());
    pango_font_description_set_absolute_size(font, fontPixels * PANGO_SCALE);
    pango_layout_set_font_description(zero.get(), font);
    pango_font_description_free(font);
    int width = 0;
    int height = 0;
    pango_layout_get_pixel_size(zero.get(), &width, &height);
    return height;
}

void TForm::SetClientSize(int width, int height)
{
    gtk_widget_set_size_request(GTK_WIDGET(native_->fixed), width, height);
}

void TForm::Show()
{
    if (!std::exchange(native_->placed, true))
    {
        if (borderStyle_ == TFormBorderStyle::bsDialog)
            MakeDialogFrame(native_->window);
        if (position_ == TPosition::poDesktopCenter)
        {
            int width = 0;
            int height = 0;
            gtk_widget_get_size_request(GTK_WIDGET(native_->fixed), &width, &height);
            CenterOnDesktop(native_->window, width, height);
            g_signal_connect(native_->window, "map-event", G_CALLBACK(MappedWithFrame), nullptr);
        }
        else
        {
            gtk_window_move(native_->window, designLeft_, designTop_);
        }
    }
    if (windowState_ == TWindowState::wsMaximized)
        gtk_window_maximize(native_->window);
    gtk_widget_show_all(GTK_WIDGET(native_->window));
    if (windowState_ == TWindowState::wsMinimized)
        gtk_window_iconify(native_->window);
    else
        gtk_window_present(native_->window);
}

void TForm::Close()
{
    gtk_window_close(native_->window);
}
