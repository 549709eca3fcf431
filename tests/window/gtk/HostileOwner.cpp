// An X client that holds the clipboard and answers a request for UTF8_STRING by the
// incremental protocol (INCR) with sizes that must not be believed:
//   hostile-owner huge      announces 2^31 bytes, and sends them
//   hostile-owner overrun   announces 4 KiB, and sends 2^31 bytes
//   hostile-owner formats   announces 4 KiB, sends one piece of text, then pieces of 32-bit
//                           items and of another type
// It prints "ready" once it holds the clipboard and "asked TARGET" for every request, refuses
// every other target, and ends when it loses the clipboard or the requestor stops asking for
// pieces for a minute.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <string>
#include <vector>

namespace
{

constexpr unsigned long HugeSize = 1ul << 31;
constexpr unsigned long Small = 4096;
constexpr std::size_t Piece = 1 << 20;

enum class Mode
{
    Huge,
    Overrun,
    Formats,
};

struct Owner
{
    Display* display;
    Window window;
    Atom clipboard;
    Atom utf8;
    Atom incr;
    Mode mode;
    // The transfer under way.
    Window requestor = None;
    Atom property = None;
    unsigned long sent = 0;
    int pieces = 0;
};

unsigned long Announced(Mode mode)
{
    return mode == Mode::Huge ? HugeSize : Small;
}

void Answer(const XSelectionRequestEvent& request, Atom property)
{
    XEvent notify{};
    notify.xselection.type = SelectionNotify;
    notify.xselection.requestor = request.requestor;
    notify.xselection.selection = request.selection;
    notify.xselection.target = request.target;
    notify.xselection.property = property;
    notify.xselection.time = request.time;
    XSendEvent(request.display, request.requestor, False, 0, &notify);
}

void Requested(Owner& owner, const XSelectionRequestEvent& request)
{
    char* name = XGetAtomName(owner.display, request.target);
    std::printf("asked %s\n", name);
    std::fflush(stdout);
    XFree(name);
    if (request.target != owner.utf8)
        return Answer(request, None);
    const long announced = static_cast<long>(Announced(owner.mode));
    XSelectInput(owner.display, request.requestor, PropertyChangeMask);
    XChangeProperty(owner.display, request.requestor, request.property, owner.incr, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&announced), 1);
    owner.requestor = request.requestor;
    owner.property = request.property;
    owner.sent = 0;
    owner.pieces = 0;
    Answer(request, request.property);
}

// The requestor deleted the property: the next piece, or the empty one that ends the transfer.
void SendPiece(Owner& owner)
{
    static const std::vector<unsigned char> text(Piece, 'a');
    static const std::vector<long> items(Piece / sizeof(long), 0x61616161);
    const unsigned long total = owner.mode == Mode::Formats ? 3 * Piece : HugeSize;
    const std::size_t size = owner.sent >= total ? 0 : Piece;
    ++owner.pieces;
    if (owner.mode == Mode::Formats && owner.pieces == 2)
        XChangeProperty(owner.display, owner.requestor, owner.property, owner.utf8, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(items.data()),
                        static_cast<int>(items.size()));
    else if (owner.mode == Mode::Formats && owner.pieces == 3)
        XChangeProperty(owner.display, owner.requestor, owner.property, XA_STRING, 8,
                        PropModeReplace, text.data(), static_cast<int>(size));
    else
        XChangeProperty(owner.display, owner.requestor, owner.property, owner.utf8, 8,
                        PropModeReplace, text.data(), static_cast<int>(size));
    owner.sent += size;
    if (size == 0)
        owner.requestor = None;
}

bool ParseMode(const char* name, Mode& mode)
{
    const std::string given = name;
    if (given == "huge")
        mode = Mode::Huge;
    else if (given == "overrun")
        mode = Mode::Overrun;
    else if (given == "formats")
        mode = Mode::Formats;
    else
        return false;
    return true;
}

// One event, or false after a minute without any.
bool NextEvent(Display* display, XEvent& event)
{
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    while (XPending(display) == 0)
        if (poll(&connection, 1, 60'000) <= 0)
            return false;
    XNextEvent(display, &event);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    Mode mode{};
    if (argc != 2 || !ParseMode(argv[1], mode))
    {
        std::fprintf(stderr, "usage: hostile-owner huge|overrun|formats\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return 1;
    Owner owner{display,
                XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0),
                XInternAtom(display, "CLIPBOARD", False),
                XInternAtom(display, "UTF8_STRING", False),
                XInternAtom(display, "INCR", False),
                mode};
    XSetSelectionOwner(display, owner.clipboard, owner.window, CurrentTime);
    if (XGetSelectionOwner(display, owner.clipboard) != owner.window)
        return 1;
    std::printf("ready\n");
    std::fflush(stdout);
    XEvent event;
    while (NextEvent(display, event))
    {
        if (event.type == SelectionClear)
            break;
        if (event.type == SelectionRequest)
            Requested(owner, event.xselectionrequest);
        else if (event.type == PropertyNotify && event.xproperty.state == PropertyDelete &&
                 event.xproperty.window == owner.requestor &&
                 event.xproperty.atom == owner.property)
            SendPiece(owner);
        XFlush(display);
    }
    XCloseDisplay(display);
    return 0;
}
