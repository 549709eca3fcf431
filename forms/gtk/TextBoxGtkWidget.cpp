// The GObject side of the text view: a widget with its own window that scrolls through
// GtkScrollable and hands everything else to its TextBoxGtk. It is a container only for the
// view of GTK's own that opens the emoji chooser at its caret.

#include "TextBoxGtk.h"
#include "TextBoxGtkAccessible.h"
#include "forms/Guarded.h"

#include <memory>

namespace
{

struct KelvornTextView
{
    // The parent comes first because GObject casts between a type and its parent by address alone.
    // The instance memory starts zero-filled, so the pointers below are null until they are set.
    GtkContainer parent;
    // GObject owns the instance; its C++ side lives and dies with it.
    TextBoxGtk* box;
    // A reference held by this instance, or null while no horizontal adjustment has been set.
    GtkAdjustment* hadjustment;
};

struct KelvornTextViewClass
{
    GtkContainerClass parentClass;
};

enum Property
{
    // GObject reserves property id 0, so the ids start at 1.
    PropertyHAdjustment = 1,
    PropertyVAdjustment,
    PropertyHScrollPolicy,
    PropertyVScrollPolicy,
};

// The macro makes kelvorn_text_view_get_type and kelvorn_text_view_parent_class, and expects
// kelvorn_text_view_init and kelvorn_text_view_class_init under exactly those names. GtkScrollable
// gets no init function here: its four properties are overridden in the class init, and that is
// enough for a scrolled window to accept the widget as a direct child.
G_DEFINE_TYPE_WITH_CODE(KelvornTextView, kelvorn_text_view, GTK_TYPE_CONTAINER,
                        G_IMPLEMENT_INTERFACE(GTK_TYPE_SCROLLABLE, nullptr))

KelvornTextView* Self(gpointer object)
{
    return G_TYPE_CHECK_INSTANCE_CAST(object, kelvorn_text_view_get_type(), KelvornTextView);
}

void kelvorn_text_view_init(KelvornTextView* self)
{
    GtkWidget* widget = GTK_WIDGET(self);
    // This obliges Realize to create a window and makes GTK's own unrealize destroy it.
    gtk_widget_set_has_window(widget, TRUE);
    gtk_widget_set_can_focus(widget, TRUE);
    gtk_style_context_add_class(gtk_widget_get_style_context(widget), GTK_STYLE_CLASS_VIEW);
    // Instance init runs before g_object_new sets any property, so SetProperty and GetProperty can
    // count on the box being there.
    self->box = new TextBoxGtk(widget);
    self->box->SetAdjustment(nullptr);
}

// Runs once, after the last reference is gone. Destroy can come much earlier, so the box stays
// usable between the two. The parent's finalize goes last, after this type has let go of what it
// holds.
void Finalize(GObject* object)
{
    KelvornTextView* self = Self(object);
    delete self->box;
    if (self->hadjustment != nullptr)
        g_object_unref(self->hadjustment);
    G_OBJECT_CLASS(kelvorn_text_view_parent_class)->finalize(object);
}

void SetProperty(GObject* object, guint id, const GValue* value, GParamSpec* property)
{
    KelvornTextView* self = Self(object);
    switch (id)
    {
    case PropertyVAdjustment:
        self->box->SetAdjustment(GTK_ADJUSTMENT(g_value_get_object(value)));
        break;
    case PropertyHAdjustment:
        // The text wraps: the horizontal adjustment is kept but never moves.
        if (self->hadjustment != nullptr)
            g_object_unref(self->hadjustment);
        // The GValue only lends the object. Sinking takes over a floating adjustment and adds a
        // reference to an ordinary one, so in both cases exactly one reference is held here for
        // Finalize to drop.
        self->hadjustment = static_cast<GtkAdjustment*>(g_value_get_object(value));
        if (self->hadjustment != nullptr)
            g_object_ref_sink(self->hadjustment);
        break;
    // Either policy is accepted and dropped; GetProperty answers GTK_SCROLL_MINIMUM whatever was
    // set.
    case PropertyHScrollPolicy:
    case PropertyVScrollPolicy:
        break;
    default:
        G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, property);
    }
}

void GetProperty(GObject* object, guint id, GValue* value, GParamSpec* property)
{
    KelvornTextView* self = Self(object);
    switch (id)
    {
    case PropertyVAdjustment:
        g_value_set_object(value, self->box->Adjustment());
        break;
    case PropertyHAdjustment:
        g_value_set_object(value, self->hadjustment);
        break;
    case PropertyHScrollPolicy:
    case PropertyVScrollPolicy:
        g_value_set_enum(value, GTK_SCROLL_MINIMUM);
        break;
    default:
        G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, property);
    }
}

// Creates the widget's window from the stored allocation. The box is told last, when the window is
// registered and the widget counts as realized.
void Realize(GtkWidget* widget)
{
    GtkAllocation allocation;
    gtk_widget_get_allocation(widget, &allocation);
    GdkWindowAttr attributes{};
    attributes.x = allocation.x;
    attributes.y = allocation.y;
    attributes.width = allocation.width;
    attributes.height = allocation.height;
    attributes.wclass = GDK_INPUT_OUTPUT;
    attributes.window_type = GDK_WINDOW_CHILD;
    attributes.visual = gtk_widget_get_visual(widget);
    // An X11 or Wayland event is delivered to a handler only if the window asks for it here, so a
    // new event handler in the class init may need its mask added too.
    attributes.event_mask = gtk_widget_get_events(widget) | GDK_EXPOSURE_MASK |
                            GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                            GDK_POINTER_MOTION_MASK | GDK_KEY_PRESS_MASK | GDK_KEY_RELEASE_MASK |
                            GDK_FOCUS_CHANGE_MASK |
                            // Not handled here: taken so that they reach the scrolled window.
                            GDK_SCROLL_MASK | GDK_SMOOTH_SCROLL_MASK;
    // The flags say which optional attributes GDK reads: without GDK_WA_X and GDK_WA_Y the
    // position set above would be ignored.
    GdkWindow* window = gdk_window_new(gtk_widget_get_parent_window(widget), &attributes,
                                       GDK_WA_X | GDK_WA_Y | GDK_WA_VISUAL);
    // Registering ties the window to this widget, so that GTK routes its events here.
    gtk_widget_register_window(widget, window);
    gtk_widget_set_window(widget, window);
    gtk_widget_set_realized(widget, TRUE);
    // Null when the cursor theme has no such cursor; the window then shows its parent's. The
    // window keeps its own reference, so this one is released.
    GdkCursor* cursor = gdk_cursor_new_from_name(gtk_widget_get_display(widget), "text");
    gdk_window_set_cursor(window, cursor);
    if (cursor != nullptr)
        g_object_unref(cursor);
    Self(widget)->box->Realized();
}

void Unrealize(GtkWidget* widget)
{
    // The box goes first, while the window still exists; the parent's unrealize destroys it.
    Self(widget)->box->Unrealizing();
    GTK_WIDGET_CLASS(kelvorn_text_view_parent_class)->unrealize(widget);
}

void SizeAllocate(GtkWidget* widget, GtkAllocation* allocation)
{
    // Stored even before there is a window, because Realize takes the window's place and size from
    // it.
    gtk_widget_set_allocation(widget, allocation);
    if (gtk_widget_get_realized(widget))
        gdk_window_move_resize(gtk_widget_get_window(widget), allocation->x, allocation->y,
                               allocation->width, allocation->height);
    Quietly([&] { Self(widget)->box->Allocated(allocation->width, allocation->height); });
}

// Asks for a single pixel each way, whatever the text, so the real size is left to the parent's
// layout and the long text to scrolling.
void PreferredSize(GtkWidget*, gint* minimum, gint* natural)
{
    *minimum = 1;
    *natural = 1;
}

gboolean Draw(GtkWidget* widget, cairo_t* cr)
{
    // The text is drawn first; the container's draw then paints any child on top of it.
    Quietly([&] { Self(widget)->box->Draw(cr); });
    return GTK_WIDGET_CLASS(kelvorn_text_view_parent_class)->draw(widget, cr);
}

void ForAll(GtkContainer* container, gboolean includeInternals, GtkCallback callback, gpointer data)
{
    // Children are reported only as internal ones: GTK's own walks, such as drawing, reach them,
    // while gtk_container_get_children does not list them.
    if (includeInternals)
        Self(container)->box->ForEachChild(callback, data);
}

void Remove(GtkContainer* container, GtkWidget* child)
{
    Self(container)->box->ChildRemoved(child);
}

// As any widget takes the focus, not as a container passes it on: the window's focus is what
// counts, which a menu's grab leaves in place while it takes the keyboard away for a while.
gboolean Focus(GtkWidget* widget, GtkDirectionType)
{
    // FALSE when the focus is already here lets Tab move on to the next widget instead of stopping
    // at this one.
    if (!gtk_widget_get_can_focus(widget) || gtk_widget_is_focus(widget))
        return FALSE;
    gtk_widget_grab_focus(widget);
    return TRUE;
}

// GTK can emit destroy more than once for a widget, so Destroying has to bear repeated calls. The
// box itself lives on until Finalize.
void Destroy(GtkWidget* widget)
{
    Self(widget)->box->Destroying();
    GTK_WIDGET_CLASS(kelvorn_text_view_parent_class)->destroy(widget);
}

gboolean KeyPress(GtkWidget* widget, GdkEventKey* event)
{
    // Stays false unless KeyPressed returns true, and the key then goes on to the parent class,
    // where key bindings are tried.
    bool handled = false;
    Reporting([&] { handled = Self(widget)->box->KeyPressed(*event); });
    return handled ||
           GTK_WIDGET_CLASS(kelvorn_text_view_parent_class)->key_press_event(widget, event);
}

gboolean KeyRelease(GtkWidget* widget, GdkEventKey* event)
{
    return Self(widget)->box->KeyReleased(*event) ||
           GTK_WIDGET_CLASS(kelvorn_text_view_parent_class)->key_release_event(widget, event);
}

gboolean ButtonPress(GtkWidget* widget, GdkEventButton* event)
{
    Reporting([&] { Self(widget)->box->ButtonPressed(*event); });
    // TRUE ends the event here, so a press, a release or a motion over the text does not travel on
    // to the widgets around it.
    return TRUE;
}

gboolean ButtonRelease(GtkWidget* widget, GdkEventButton*)
{
    Self(widget)->box->ButtonReleased();
    return TRUE;
}

gboolean MotionNotify(GtkWidget* widget, GdkEventMotion* event)
{
    Reporting([&] { Self(widget)->box->PointerMoved(*event); });
    return TRUE;
}

// Serves both focus signals; event->in tells gaining from losing. FALSE lets other handlers see
// the event too.
gboolean FocusChange(GtkWidget* widget, GdkEventFocus* event)
{
    Self(widget)->box->FocusChanged(event->in != 0);
    return FALSE;
}

gboolean DragMotion(GtkWidget* widget, GdkDragContext* context, gint, gint, guint time)
{
    // The result tells GTK whether this place takes part in the drag; with FALSE it goes on to ask
    // the parent widgets.
    return Self(widget)->box->DragMoved(context, time);
}

void DragDataGet(GtkWidget* widget, GdkDragContext*, GtkSelectionData* data, guint, guint)
{
    Quietly([&] { Self(widget)->box->DraggedTextAsked(data); });
}

// GTK calls this on the source of a drag that ended as a move, once the target has the data, so
// that the source can take its own text out.
void DragDataDelete(GtkWidget* widget, GdkDragContext*)
{
    Reporting([&] { Self(widget)->box->DraggedTextMoved(); });
}

void DragDataReceived(GtkWidget* widget, GdkDragContext* context, gint x, gint y,
                      GtkSelectionData* data, guint, guint time)
{
    Reporting([&] { Self(widget)->box->DataDropped(context, x, y, data, time); });
}

gboolean PopupMenu(GtkWidget* widget)
{
    // gtk_get_current_event returns a copy that the caller frees, or null when no event is being
    // handled. The pointer keeps the copy alive throughout the call, and its deleter is not run on
    // null.
    const std::unique_ptr<GdkEvent, decltype(&gdk_event_free)> trigger(gtk_get_current_event(),
                                                                       gdk_event_free);
    Reporting([&] { Self(widget)->box->PopUpMenu(trigger.get()); });
    return TRUE;
}

void StyleUpdated(GtkWidget* widget)
{
    // The parent goes first, so that the box measures and draws with the updated style.
    GTK_WIDGET_CLASS(kelvorn_text_view_parent_class)->style_updated(widget);
    Quietly([&] { Self(widget)->box->StyleChanged(); });
}

void kelvorn_text_view_class_init(KelvornTextViewClass* type)
{
    GObjectClass* objectClass = G_OBJECT_CLASS(type);
    objectClass->finalize = Finalize;
    objectClass->set_property = SetProperty;
    objectClass->get_property = GetProperty;
    // The properties belong to GtkScrollable and are only overridden; the ids given here are the
    // ones that SetProperty and GetProperty switch on.
    g_object_class_override_property(objectClass, PropertyHAdjustment, "hadjustment");
    g_object_class_override_property(objectClass, PropertyVAdjustment, "vadjustment");
    g_object_class_override_property(objectClass, PropertyHScrollPolicy, "hscroll-policy");
    g_object_class_override_property(objectClass, PropertyVScrollPolicy, "vscroll-policy");

    GtkContainerClass* containerClass = GTK_CONTAINER_CLASS(type);
    containerClass->forall = ForAll;
    containerClass->remove = Remove;

    GtkWidgetClass* widgetClass = GTK_WIDGET_CLASS(type);
    widgetClass->destroy = Destroy;
    widgetClass->focus = Focus;
    widgetClass->realize = Realize;
    widgetClass->unrealize = Unrealize;
    widgetClass->key_release_event = KeyRelease;
    widgetClass->drag_data_received = DragDataReceived;
    widgetClass->drag_data_get = DragDataGet;
    widgetClass->drag_motion = DragMotion;
    widgetClass->drag_data_delete = DragDataDelete;
    widgetClass->size_allocate = SizeAllocate;
    widgetClass->get_preferred_width = PreferredSize;
    widgetClass->get_preferred_height = PreferredSize;
    widgetClass->draw = Draw;
    widgetClass->key_press_event = KeyPress;
    widgetClass->button_press_event = ButtonPress;
    widgetClass->button_release_event = ButtonRelease;
    widgetClass->motion_notify_event = MotionNotify;
    widgetClass->focus_in_event = FocusChange;
    widgetClass->focus_out_event = FocusChange;
    widgetClass->popup_menu = PopupMenu;
    widgetClass->style_updated = StyleUpdated;
    // The name GTK's own text view has in style sheets, so a theme's rules for it apply here as
    // well.
    gtk_widget_class_set_css_name(widgetClass, "textview");
    // What the input method composes, as GTK's own text view tells it.
    g_signal_new("preedit-changed", G_TYPE_FROM_CLASS(type), G_SIGNAL_RUN_LAST, 0, nullptr, nullptr,
                 nullptr, G_TYPE_NONE, 1, G_TYPE_STRING);
    gtk_widget_class_set_accessible_type(widgetClass, TextBoxAccessibleType());
}

} // namespace

// The new widget's reference is floating: the container it is added to, or a caller with
// g_object_ref_sink, takes it over.
GtkWidget* TextBoxGtk::New()
{
    return GTK_WIDGET(g_object_new(kelvorn_text_view_get_type(), nullptr));
}

// The widget must be one made by New, and the reference holds only until that widget is finalized.
TextBoxGtk& TextBoxGtk::Of(GtkWidget* widget)
{
    return *Self(widget)->box;
}
