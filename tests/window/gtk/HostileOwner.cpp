// An X client that holds the clipboard and answers a request for UTF8_STRING by the
// incremental protocol (INCR) with sizes that must not be believed:
//   hostile-owner huge      announces 2^31 bytes, and sends them
//   hostile-owner overrun   announces 4 KiB, and sends 2^31 bytes
//   hostile-owner formats   announces 4 KiB, sends one piece of text, then pieces of 32-bit
//                           items and of another type
//   hostile-owner honest FILE  announces the file's size, and sends it
// It prints "ready" once it holds the clipboard, "asked TARGET" for every request and "sent"
// once the requestor has taken the last piece, refuses every other target, and ends when it
// loses the clipboard or the requestor stops asking for pieces for a minute.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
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
    Honest,
};

struct Owner
{
    Display* display = nullptr;
    Window window = None;
    Atom clipboard = None;
    Atom utf8 = None;
    Atom incr = None;
    Mode mode = Mode::Huge;
    // The transfer under way.
    Window requestor = None;
    Atom property = None;
    unsigned long sent = 0;
    int pieces = 0;
    bool lastSent = false;
    // What an honest owner offers.
    std::vector<unsigned char> file;
};

unsigned long Announced(const Owner& owner)
{
    if (owner.mode == Mode::Honest)
        return owner.file.size();
    return owner.mode == Mode::Huge ? HugeSize : Small;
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
    const long announced = static_cast<long>(Announced(owner));
    XSelectInput(owner.display, request.requestor, PropertyChangeMask);
    XChangeProperty(owner.display, request.requestor, request.property, owner.incr, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&announced), 1);
    owner.requestor = request.requestor;
    owner.property = request.property;
    owner.sent = 0;
    owner.pieces = 0;
    owner.lastSent = false;
    Answer(request, request.property);
}

// The requestor deleted the property: the next piece, or the empty one that ends the transfer.
void SendPiece(Owner& owner)
{
    static const std::vector<unsigned char> text(Piece, 'a');
    static const std::vector<long> items(Piece / sizeof(long), 0x61616161);
    if (owner.lastSent)
    {
        std::printf("sent\n");
        std::fflush(stdout);
        owner.requestor = None;
        return;
    }
    const unsigned long total = owner.mode == Mode::Formats  ? 3 * Piece
                                : owner.mode == Mode::Honest ? owner.file.size()
                                                             : HugeSize;
    const std::size_t size = std::min<unsigned long>(total - std::min(owner.sent, total), Piece);
    ++owner.pieces;
    if (owner.mode == Mode::Honest)
        XChangeProperty(owner.display, owner.requestor, owner.property, owner.utf8, 8,
                        PropModeReplace, owner.file.data() + owner.sent, static_cast<int>(size));
    else if (owner.mode == Mode::Formats && owner.pieces == 2)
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
    owner.lastSent = size == 0;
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
    else if (given == "honest")
        mode = Mode::Honest;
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
    if (argc < 2 || !ParseMode(argv[1], mode) || argc != (mode == Mode::Honest ? 3 : 2))
    {
        std::fprintf(stderr, "usage: hostile-owner huge|overrun|formats|honest FILE\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return 1;
    Owner owner;
    owner.display = display;
    owner.window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    owner.clipboard = XInternAtom(display, "CLIPBOARD", False);
    owner.utf8 = XInternAtom(display, "UTF8_STRING", False);
    owner.incr = XInternAtom(display, "INCR", False);
    owner.mode = mode;
    if (mode == Mode::Honest)
    {
        std::ifstream file(argv[2], std::ios::binary);
        owner.file.assign(std::istreambuf_iterator<char>(file), {});
    }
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
