// What the upper box's rows would cost shaped as GTK's view shapes them. The box wraps its rows
// by summing each character's own advance, cached, and draws them without kerning or ligatures
// so that what is drawn is as wide as that sum; GTK's view shapes each paragraph whole. Printed:
// sample lines as wide as each draws them, in the window's font, and the time to wrap a
// paragraph of a million characters both ways: from the cached advances, and each row shaped
// by Pango, as a layout must that wraps where GTK's view does.
//   row_shaping_benchmark

#include "text/TextBoxProfile.h"
#include "text/TextLayout.h"

#include <chrono>
#include <cstdio>
#include <gtk/gtk.h>
#include <string>

namespace
{

constexpr int RowWidth = 684;

PangoLayout* Shaped(GtkWidget* widget, const std::string& text, bool plain)
{
    PangoLayout* layout = gtk_widget_create_pango_layout(widget, text.c_str());
    if (plain)
    {
        PangoAttrList* attributes = pango_attr_list_new();
        pango_attr_list_insert(attributes, pango_attr_font_features_new("kern 0, liga 0, clig 0"));
        pango_layout_set_attributes(layout, attributes);
        pango_attr_list_unref(attributes);
    }
    return layout;
}

double Width(GtkWidget* widget, const std::string& text, bool plain)
{
    PangoLayout* layout = Shaped(widget, text, plain);
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    g_object_unref(layout);
    return double(logical.width) / PANGO_SCALE;
}

double MillisecondsOf(const auto& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

std::u16string Utf16(const std::string& ascii)
{
    return {ascii.begin(), ascii.end()};
}

} // namespace

int main(int argc, char** argv)
{
    gtk_init(&argc, &argv);
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkCssProvider* style = gtk_css_provider_new();
    gtk_css_provider_load_from_data(style, "* { font-family: Tahoma; font-size: 11px; }", -1,
                                    nullptr);
    gtk_style_context_add_provider_for_screen(gtk_widget_get_screen(window),
                                              GTK_STYLE_PROVIDER(style),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    GtkWidget* view = gtk_text_view_new();
    gtk_container_add(GTK_CONTAINER(window), view);
    gtk_widget_show_all(window);

    const std::string samples[] = {
        "Wavy fields of fine office buildings float over the Tower; AVA, To, Te, Yo.",
        "The quick brown fox jumps over the lazy dog and keeps running to the field.",
    };
    for (const std::string& sample : samples)
        std::printf("%s\n  as the box draws it %.0f px, as GTK's view %.0f px\n", sample.c_str(),
                    Width(view, sample, true), Width(view, sample, false));

    std::string paragraph;
    while (paragraph.size() < 1'000'000)
        paragraph += samples[1] + " ";
    TextLayout layout(GtkTextViewProfile().layout,
                      [&](char32_t c)
                      {
                          const char ascii[] = {static_cast<char>(c), '\0'};
                          return static_cast<int>(Width(view, ascii, true) * PANGO_SCALE);
                      });
    layout.SetWidth(RowWidth * PANGO_SCALE);
    // Every advance measured once before the timing, as a box has them after its first rows.
    layout.SetText(Utf16(paragraph.substr(0, 1000)));
    std::u16string text = Utf16(paragraph);
    const double summed = MillisecondsOf([&] { layout.SetText(std::move(text)); });
    std::size_t shapedRows = 0;
    const double shaped = MillisecondsOf(
        [&]
        {
            for (std::size_t row = 0; row < layout.RowCount(); ++row, ++shapedRows)
            {
                const TextSpan span = layout.Row(row);
                PangoLayout* rowLayout =
                    Shaped(view, paragraph.substr(span.start, span.Length()), false);
                PangoRectangle logical;
                pango_layout_get_extents(rowLayout, nullptr, &logical);
                g_object_unref(rowLayout);
            }
        });
    std::printf("a paragraph of %zu characters in %zu rows of %d px: wrapped from the cached "
                "advances %.1f ms, each row shaped by Pango %.1f ms (%.0fx)\n",
                paragraph.size(), shapedRows, RowWidth, summed, shaped, shaped / summed);
    return 0;
}
