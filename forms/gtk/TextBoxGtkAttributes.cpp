/*
 * Answers a screen reader's questions about the look of the text from the widget's style context,
 * its Pango font and the box's editable state. The default look is built as a linked list of name
 * and value strings, each put at the head, and handed to the caller to free. Values that are not
 * looked up are constants that hold for the whole view. No state is kept between calls, so a
 * change of theme or font shows in the next answer.
 */
#include "TextBoxGtkAttributes.h"

#include "TextBoxGtk.h"

#include <string>

namespace
{

// The entry and both strings are allocated with GLib, because whoever receives the set frees them
// with g_free. The list's head changes with each call, so the result has to be stored back.
AtkAttributeSet* Add(AtkAttributeSet* set, AtkTextAttribute attribute, const std::string& value)
{
    auto* added = static_cast<AtkAttribute*>(g_malloc(sizeof(AtkAttribute)));
    added->name = g_strdup(atk_text_attribute_get_name(attribute));
    added->value = g_strdup(value.c_str());
    return g_slist_prepend(set, added);
}

// One of the attribute's named values, as ATK names them.
AtkAttributeSet* AddNamed(AtkAttributeSet* set, AtkTextAttribute attribute, gint index)
{
    return Add(set, attribute, atk_text_attribute_get_value(attribute, index));
}

// Each channel from 0 to 1 becomes a number from 0 to 65535. The added half makes the truncating
// cast round: 0.5 gives 32767.5 + 0.5, written as 32768.
std::string ColourOf(const GdkRGBA& colour)
{
    const auto channel = [](double value)
    { return std::to_string(static_cast<guint>(value * 65535 + 0.5)); };
    return channel(colour.red) + "," + channel(colour.green) + "," + channel(colour.blue);
}

GtkWidget* WidgetOf(AtkText* accessible)
{
    return gtk_accessible_get_widget(GTK_ACCESSIBLE(accessible));
}

} // namespace

// The view has no styled parts: its whole text is one run of its default look.
AtkAttributeSet* RunAttributes(AtkText* accessible, gint, gint* start, gint* end)
{
    *start = 0;
    *end = atk_text_get_character_count(accessible);
    // An empty GSList is a null pointer, so this says that the run has no attributes of its own,
    // not that the call failed.
    return nullptr;
}

AtkAttributeSet* DefaultAttributes(AtkText* accessible)
{
    GtkWidget* widget = WidgetOf(accessible);
    // The accessible can outlast its widget, and there is no style to read then.
    if (widget == nullptr)
        return nullptr;
    const TextBoxGtk& view = TextBoxGtk::Of(widget);
    GtkStyleContext* style = gtk_widget_get_style_context(widget);
    const GtkStateFlags state = gtk_style_context_get_state(style);
    GdkRGBA foreground;
    gtk_style_context_get_color(style, state, &foreground);
    GdkRGBA* background = nullptr;
    // The colour comes back as an allocated copy, which this function has to free. If none is set,
    // the pointer stays null and white is reported below.
    gtk_style_context_get(style, state, GTK_STYLE_PROPERTY_BACKGROUND_COLOR, &background, nullptr);
    const PangoFontDescription* font =
        pango_context_get_font_description(gtk_widget_get_pango_context(widget));

    // In the order GTK's view gives them, which the list turns round.
    AtkAttributeSet* set = nullptr;
    set = AddNamed(set, ATK_TEXT_ATTR_STYLE, pango_font_description_get_style(font));
    set = AddNamed(set, ATK_TEXT_ATTR_VARIANT, pango_font_description_get_variant(font));
    set = AddNamed(set, ATK_TEXT_ATTR_STRETCH, pango_font_description_get_stretch(font));
    set = Add(set, ATK_TEXT_ATTR_FAMILY_NAME, pango_font_description_get_family(font));
    set = Add(set, ATK_TEXT_ATTR_WEIGHT, std::to_string(pango_font_description_get_weight(font)));
    // Pango keeps the size in units of 1/1024: 11264 gives "11", and any fraction is dropped.
    set = Add(set, ATK_TEXT_ATTR_SIZE,
              std::to_string(pango_font_description_get_size(font) / PANGO_SCALE));
    // GTK's enumeration value serves as the index into ATK's list of names for the attribute, as
    // do the direction and wrap mode below.
    set = AddNamed(set, ATK_TEXT_ATTR_JUSTIFICATION, GTK_JUSTIFY_LEFT);
    set = AddNamed(set, ATK_TEXT_ATTR_DIRECTION,
                   gtk_widget_get_direction(widget) == GTK_TEXT_DIR_RTL ? GTK_TEXT_DIR_RTL
                                                                        : GTK_TEXT_DIR_LTR);
    set = AddNamed(set, ATK_TEXT_ATTR_WRAP_MODE, GTK_WRAP_WORD_CHAR);
    set = AddNamed(set, ATK_TEXT_ATTR_EDITABLE, view.Box().Editable() ? 1 : 0);
    set = AddNamed(set, ATK_TEXT_ATTR_INVISIBLE, 0);
    set = AddNamed(set, ATK_TEXT_ATTR_BG_FULL_HEIGHT, 0);
    set = AddNamed(set, ATK_TEXT_ATTR_STRIKETHROUGH, 0);
    set = AddNamed(set, ATK_TEXT_ATTR_UNDERLINE, PANGO_UNDERLINE_NONE);
    set = Add(set, ATK_TEXT_ATTR_BG_COLOR,
              background != nullptr ? ColourOf(*background) : "65535,65535,65535");
    set = Add(set, ATK_TEXT_ATTR_FG_COLOR, ColourOf(foreground));
    set = Add(set, ATK_TEXT_ATTR_SCALE, "1");
    set = Add(set, ATK_TEXT_ATTR_LANGUAGE, pango_language_to_string(gtk_get_default_language()));
    set = Add(set, ATK_TEXT_ATTR_RISE, "0");
    set = Add(set, ATK_TEXT_ATTR_PIXELS_INSIDE_WRAP, "0");
    set = Add(set, ATK_TEXT_ATTR_PIXELS_BELOW_LINES, "0");
    set = Add(set, ATK_TEXT_ATTR_PIXELS_ABOVE_LINES, "0");
    set = Add(set, ATK_TEXT_ATTR_INDENT, "0");
    set = Add(set, ATK_TEXT_ATTR_LEFT_MARGIN, "0");
    set = Add(set, ATK_TEXT_ATTR_RIGHT_MARGIN, "0");
    // Freed only now, since the background's entry above reads it.
    if (background != nullptr)
        gdk_rgba_free(background);
    return set;
}
