#include "X11SelectionTransfer.h"

#include "GObjectPtr.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <memory>
#include <utility>

namespace
{

// Read a megabyte at a time: Xlib allocates each piece it hands over, and fails without it
// rather than ending the process.
constexpr long PieceLongs = 1 << 18;
// As long as GTK waits for a silent owner.
constexpr gint64 Patience = 5 * G_USEC_PER_SEC;

struct XFreeDeleter
{
    void operator()(unsigned char* data) const
    {
        if (data != nullptr)
            XFree(data);
    }
};
using XData = std::unique_ptr<unsigned char, XFreeDeleter>;

// What a property holds, as the server counts it; its data is asked for apart.
struct PropertyShape
{
    Atom type = None;
    int format = 0;
    unsigned long bytes = 0;
};

// A window of its own for each transfer, never shown: the owner writes the selection into one
// of its properties, and its events come to the transfer alone.
class Transfer
{
public:
    Transfer(GtkWidget* widget, GdkAtom selection, GdkAtom target, TransferRoom room,
             TransferDone done);
    ~Transfer();
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

private:
    static GdkFilterReturn Filter(GdkXEvent* native, GdkEvent*, gpointer data);
    static gboolean CheckPatience(gpointer data);
    void Notified(const XSelectionEvent& event);
    void PieceArrived();
    PropertyShape Shape() const;
    // Appends the property's bytes; false when they are not what its shape said.
    bool ReadInto(const PropertyShape& shape, std::string& bytes) const;
    void Believe(std::size_t bytes);
    void Finish(std::optional<SelectionContents> contents, std::exception_ptr failure = nullptr);

    GObjectPtr<GtkWidget> widget_;
    GdkWindow* window_;
    Display* display_;
    Window xid_;
    Atom property_;
    TransferRoom room_;
    TransferDone done_;
    guint patience_;
    gint64 lastHeard_;
    bool incremental_ = false;
    bool finished_ = false;
    SelectionContents contents_;
};

GdkWindow* NewHiddenWindow(GtkWidget* widget)
{
    GdkWindowAttr attributes{};
    attributes.window_type = GDK_WINDOW_TEMP;
    attributes.wclass = GDK_INPUT_ONLY;
    attributes.x = -1;
    attributes.y = -1;
    attributes.width = 1;
    attributes.height = 1;
    attributes.event_mask = GDK_PROPERTY_CHANGE_MASK;
    return gdk_window_new(gdk_screen_get_root_window(gtk_widget_get_screen(widget)), &attributes,
                          GDK_WA_X | GDK_WA_Y);
}

Transfer::Transfer(GtkWidget* widget, GdkAtom selection, GdkAtom target, TransferRoom room,
                   TransferDone done)
    : widget_(GTK_WIDGET(g_object_ref(widget))), window_(NewHiddenWindow(widget)),
      display_(GDK_WINDOW_XDISPLAY(window_)), xid_(GDK_WINDOW_XID(window_)),
      property_(XInternAtom(display_, "_KELVORN_SELECTION", False)), room_(room),
      done_(std::move(done)), patience_(g_timeout_add(500, CheckPatience, this)),
      lastHeard_(g_get_monotonic_time())
{
    gdk_window_add_filter(window_, Filter, this);
    GdkDisplay* gdkDisplay = gdk_window_get_display(window_);
    const guint32 time = gtk_get_current_event_time();
    XConvertSelection(display_, gdk_x11_atom_to_xatom_for_display(gdkDisplay, selection),
                      gdk_x11_atom_to_xatom_for_display(gdkDisplay, target), property_, xid_,
                      time == GDK_CURRENT_TIME ? CurrentTime : time);
    XFlush(display_);
}

Transfer::~Transfer()
{
    g_source_remove(patience_);
    gdk_window_remove_filter(window_, Filter, this);
    gdk_window_destroy(window_);
}

GdkFilterReturn Transfer::Filter(GdkXEvent* native, GdkEvent*, gpointer data)
{
    auto& transfer = *static_cast<Transfer*>(data);
    const XEvent& event = *static_cast<XEvent*>(native);
    if (transfer.finished_)
        return GDK_FILTER_CONTINUE;
    if (event.type == SelectionNotify && event.xselection.requestor == transfer.xid_)
    {
        transfer.lastHeard_ = g_get_monotonic_time();
        transfer.Notified(event.xselection);
        return GDK_FILTER_REMOVE;
    }
    if (event.type == PropertyNotify && event.xproperty.window == transfer.xid_ &&
        event.xproperty.atom == transfer.property_ && event.xproperty.state == PropertyNewValue &&
        transfer.incremental_)
    {
        transfer.lastHeard_ = g_get_monotonic_time();
        transfer.PieceArrived();
        return GDK_FILTER_REMOVE;
    }
    return GDK_FILTER_CONTINUE;
}

gboolean Transfer::CheckPatience(gpointer data)
{
    auto& transfer = *static_cast<Transfer*>(data);
    if (!transfer.finished_ && g_get_monotonic_time() - transfer.lastHeard_ > Patience)
        transfer.Finish(std::nullopt);
    return G_SOURCE_CONTINUE;
}

PropertyShape Transfer::Shape() const
{
    PropertyShape shape;
    unsigned long items = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display_, xid_, property_, 0, 0, False, AnyPropertyType, &shape.type,
                           &shape.format, &items, &shape.bytes, &data) != Success)
        return {};
    const XData owned(data);
    return shape;
}

// The owner may change the property while it is read: every piece must keep the shape it had,
// and together they hold no more than it said.
bool Transfer::ReadInto(const PropertyShape& shape, std::string& bytes) const
{
    unsigned long read = 0;
    unsigned long after = shape.bytes;
    while (after > 0)
    {
        Atom type = None;
        int format = 0;
        unsigned long items = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display_, xid_, property_, static_cast<long>(read / 4), PieceLongs,
                               False, AnyPropertyType, &type, &format, &items, &after,
                               &data) != Success)
            return false;
        const XData owned(data);
        if (type != shape.type || format != 8 || items > shape.bytes - read ||
            (items == 0 && after > 0))
            return false;
        bytes.append(reinterpret_cast<const char*>(data), items);
        read += items;
    }
    return read == shape.bytes;
}

void Transfer::Believe(std::size_t bytes)
{
    room_(bytes);
}

void Transfer::Notified(const XSelectionEvent& event)
{
    if (event.property == None)
        return Finish(std::nullopt);
    const PropertyShape shape = Shape();
    try
    {
        if (shape.type == XInternAtom(display_, "INCR", False))
        {
            unsigned long items = 0;
            unsigned long after = 0;
            unsigned char* data = nullptr;
            Atom type = None;
            int format = 0;
            XGetWindowProperty(display_, xid_, property_, 0, 1, True, AnyPropertyType, &type,
                               &format, &items, &after, &data);
            const XData owned(data);
            // A lower bound of the total, says the ICCCM, in 32 bits; some owners (xclip) give
            // none, and only the pieces tell.
            const std::size_t announced =
                format == 32 && items == 1 ? *reinterpret_cast<unsigned long*>(data) & 0xFFFFFFFFu
                                           : 0;
            Believe(announced);
            contents_.bytes.reserve(announced);
            incremental_ = true;
            XFlush(display_);
            return;
        }
        if (shape.format != 8)
            return Finish(std::nullopt);
        Believe(shape.bytes);
        contents_.type =
            gdk_x11_get_xatom_name_for_display(gdk_window_get_display(window_), shape.type);
        if (!ReadInto(shape, contents_.bytes))
            return Finish(std::nullopt);
        XDeleteProperty(display_, xid_, property_);
        Finish(std::move(contents_));
    }
    catch (...)
    {
        Finish(std::nullopt, std::current_exception());
    }
}

// Each piece is checked against the room before it is read; a zero-length piece ends it.
void Transfer::PieceArrived()
{
    const PropertyShape shape = Shape();
    try
    {
        if (shape.bytes == 0)
        {
            XDeleteProperty(display_, xid_, property_);
            return Finish(std::move(contents_));
        }
        const std::string type =
            gdk_x11_get_xatom_name_for_display(gdk_window_get_display(window_), shape.type);
        if (shape.format != 8 || (!contents_.type.empty() && type != contents_.type))
            return Finish(std::nullopt);
        contents_.type = type;
        if (shape.bytes > SIZE_MAX - contents_.bytes.size())
            throw std::bad_alloc();
        Believe(contents_.bytes.size() + shape.bytes);
        if (!ReadInto(shape, contents_.bytes))
            return Finish(std::nullopt);
        // Deleting the property asks the owner for the next piece.
        XDeleteProperty(display_, xid_, property_);
        XFlush(display_);
    }
    catch (...)
    {
        Finish(std::nullopt, std::current_exception());
    }
}

// An owner left without an answer gives up by itself; the transfer's window goes at the next
// idle moment, as done may run a loop of its own (a message box) meanwhile.
void Transfer::Finish(std::optional<SelectionContents> contents, std::exception_ptr failure)
{
    finished_ = true;
    contents_ = {};
    g_idle_add(
        [](gpointer data)
        {
            delete static_cast<Transfer*>(data);
            return G_SOURCE_REMOVE;
        },
        this);
    done_(std::move(contents), failure);
}

} // namespace

bool OtherXClientHolds(GtkWidget* widget, GdkAtom selection)
{
    GdkDisplay* display = gtk_widget_get_display(widget);
    if (!GDK_IS_X11_DISPLAY(display))
        return false;
    const Window owner = XGetSelectionOwner(GDK_DISPLAY_XDISPLAY(display),
                                            gdk_x11_atom_to_xatom_for_display(display, selection));
    return owner != None && gdk_x11_window_lookup_for_display(display, owner) == nullptr;
}

void TransferSelection(GtkWidget* widget, GdkAtom selection, GdkAtom target, TransferRoom room,
                       TransferDone done)
{
    new Transfer(widget, selection, target, room, std::move(done));
}
