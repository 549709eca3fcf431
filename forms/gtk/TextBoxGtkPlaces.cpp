#include "TextBoxGtkPlaces.h"

#include "TextBoxGtkOffsets.h"

#include <optional>

namespace
{

// Where the widget's own coordinates start, in those a tool asks in: the screen's or the
// window's. GTK's view places its text in no others.
std::optional<GdkPoint> OriginOf(GtkWidget* widget, AtkCoordType coordinates)
{
    GdkPoint origin{0, 0};
    if (coordinates == ATK_XY_SCREEN)
        gdk_window_get_origin(gtk_widget_get_window(widget), &origin.x, &origin.y);
    else if (coordinates == ATK_XY_WINDOW)
        gtk_widget_translate_coordinates(widget, gtk_widget_get_toplevel(widget), 0, 0, &origin.x,
                                         &origin.y);
    else
        return std::nullopt;
    return origin;
}

std::optional<SightPlace> SightPlaceOf(AtkScrollType type)
{
    switch (type)
    {
    case ATK_SCROLL_TOP_LEFT:
    case ATK_SCROLL_TOP_EDGE:
        return SightPlace::StartAtTop;
    case ATK_SCROLL_BOTTOM_RIGHT:
    case ATK_SCROLL_BOTTOM_EDGE:
        return SightPlace::EndAtBottom;
    case ATK_SCROLL_LEFT_EDGE:
        return SightPlace::StartKept;
    case ATK_SCROLL_RIGHT_EDGE:
        return SightPlace::EndKept;
    case ATK_SCROLL_ANYWHERE:
        return SightPlace::StartAnywhere;
    }
    return std::nullopt;
}

} // namespace

// For magnifiers and pointer review: where a character stands on the screen or in the window.
void GetCharacterExtents(AtkText* accessible, gint offset, gint* x, gint* y, gint* width,
                         gint* height, AtkCoordType coordinates)
{
    *x = *y = *width = *height = 0;
    const TextBoxGtk* view = AccessibleView(accessible);
    if (view == nullptr || offset < 0 || gtk_widget_get_window(view->Widget()) == nullptr)
        return;
    const std::optional<GdkPoint> origin = OriginOf(view->Widget(), coordinates);
    if (!origin)
        return;
    const TextBox& box = view->Box();
    const GdkRectangle character = view->Rectangle(box.CharacterBox(UnitsOf(box, offset)));
    *x = origin->x + character.x;
    *y = origin->y + character.y;
    *width = character.width;
    *height = character.height;
}

// The character under a point, for pointer review; outside the box, the nearest the box's own
// rules find (TextBox::ReadingCharacterAt).
gint GetOffsetAtPoint(AtkText* accessible, gint x, gint y, AtkCoordType coordinates)
{
    const TextBoxGtk* view = AccessibleView(accessible);
    if (view == nullptr || gtk_widget_get_window(view->Widget()) == nullptr)
        return -1;
    const std::optional<GdkPoint> origin = OriginOf(view->Widget(), coordinates);
    if (!origin)
        return -1;
    const TextBox& box = view->Box();
    return OffsetOf(box, box.ReadingCharacterAt(view->PointOf(x - origin->x, y - origin->y)));
}

// A part of the text given backwards is refused, before -1 is taken for the text's end.
gboolean ScrollSubstringTo(AtkText* accessible, gint start, gint end, AtkScrollType type)
{
    TextBoxGtk* view = AccessibleView(accessible);
    const std::optional<SightPlace> place = SightPlaceOf(type);
    if (view == nullptr || end < start || !place)
        return FALSE;
    TextBox& box = view->Box();
    box.ScrollIntoSight({UnitsOf(box, start), UnitsOf(box, end)}, *place);
    return TRUE;
}
