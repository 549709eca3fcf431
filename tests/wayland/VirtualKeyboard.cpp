/*
 * Types on a Wayland desktop by creating a virtual keyboard on the compositor's seat. The
 * constructor connects, binds the seat and the keyboard manager, compiles a keymap and hands its
 * text to the compositor, and no key can be sent before that. Press and Type then turn a name or a
 * character into a keysym, look up the key that makes it in the same keymap, and send modifiers,
 * press and release. Each step ends in a round trip, so a refusal surfaces as an exception at the
 * call that caused it.
 */
#include "VirtualKeyboard.h"

#include "virtual-keyboard-unstable-v1-client-protocol.h"

#include <chrono>
#include <cstdint>
#include <cstring>
#include <linux/input-event-codes.h>
#include <stdexcept>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

namespace
{

// Makes a C library's release function part of the type, so a Handle stores nothing but the
// pointer; unique_ptr skips the call for null.
template <auto Destroy> struct Deleter
{
    template <class T> void operator()(T* handle) const { Destroy(handle); }
};
template <class T, auto Destroy> using Handle = std::unique_ptr<T, Deleter<Destroy>>;

// Keys that no US keyboard has, where the extra characters go: F13 to F24.
constexpr int SpareKeys = 12;

std::string SpareKeyName(int i)
{
    // Index 0 gives <FK13> and index 11 gives <FK24>, the last spare key.
    return "<FK" + std::to_string(13 + i) + ">";
}

std::string KeymapSource(std::u32string_view extra)
{
    // Each extra character takes a spare key of its own, so a thirteenth is refused before any
    // keymap is built.
    if (extra.size() > SpareKeys)
        throw std::invalid_argument("too many extra characters for the virtual keyboard");
    std::string symbols = "include \"pc+us+inet(evdev)\"\n";
    for (std::size_t i = 0; i < extra.size(); ++i)
    {
        char name[16];
        // Four hex digits at least, more when needed: é becomes U00E9 and an emoji U1F600.
        std::snprintf(name, sizeof name, "U%04X", static_cast<unsigned>(extra[i]));
        // These entries follow the include, so they replace whatever the layout put on the same
        // keys.
        symbols += "key " + SpareKeyName(static_cast<int>(i)) + " { [ " + name + " ] };\n";
    }
    return "xkb_keymap {\n"
           "xkb_keycodes { include \"evdev\" };\n"
           "xkb_types { include \"complete\" };\n"
           "xkb_compat { include \"complete\" };\n"
           "xkb_symbols { " +
           symbols + "};\n};\n";
}

struct Key
{
    xkb_keycode_t code;
    bool shifted;
};

std::uint32_t Milliseconds()
{
    // Counted from the first call on a clock that never runs backwards, so later events never
    // carry earlier times until the 32 bits wrap after some 49 days.
    static const auto start = std::chrono::steady_clock::now();
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now() - start)
                                          .count());
}

} // namespace

struct VirtualKeyboard::Connection
{
    // Members are destroyed in reverse order, so the display, declared first, is disconnected only
    // after every object that lives on its connection is gone.
    Handle<wl_display, wl_display_disconnect> display;
    Handle<wl_registry, wl_registry_destroy> registry;
    Handle<wl_seat, wl_seat_destroy> seat;
    Handle<zwp_virtual_keyboard_manager_v1, zwp_virtual_keyboard_manager_v1_destroy> manager;
    Handle<zwp_virtual_keyboard_v1, zwp_virtual_keyboard_v1_destroy> keyboard;
    Handle<xkb_context, xkb_context_unref> context;
    Handle<xkb_keymap, xkb_keymap_unref> keymap;

    static void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                       std::uint32_t)
    {
        auto& self = *static_cast<Connection*>(data);
        // The first seat announced is kept.
        if (std::strcmp(interface, wl_seat_interface.name) == 0 && !self.seat)
            self.seat.reset(
                static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1)));
        else if (std::strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0)
            self.manager.reset(static_cast<zwp_virtual_keyboard_manager_v1*>(
                wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1)));
    }
    static void GlobalRemoved(void*, wl_registry*, std::uint32_t) {}

    // Waits until the compositor has handled every request sent; its refusal is thrown.
    void Sync() const
    {
        if (wl_display_roundtrip(display.get()) < 0)
            throw std::runtime_error(
                "the compositor closed the virtual keyboard's connection (" +
                std::string(std::strerror(wl_display_get_error(display.get()))) + ")");
    }

    std::uint32_t ModifierMask(const char* name) const
    {
        // The keymap gives an index and the protocol wants a bit: Shift at index 0 becomes 1,
        // Control at index 2 becomes 4.
        return 1u << xkb_keymap_mod_get_index(keymap.get(), name);
    }

    // Searches the first layout, plain level before shifted, and takes the lowest key code that
    // matches: "a" is found at level 0, "A" on the same key at level 1, which makes Send hold
    // Shift.
    Key Find(xkb_keysym_t symbol) const
    {
        for (xkb_keycode_t code = xkb_keymap_min_keycode(keymap.get());
             code <= xkb_keymap_max_keycode(keymap.get()); ++code)
            for (xkb_level_index_t level = 0; level < 2; ++level)
            {
                const xkb_keysym_t* symbols = nullptr;
                const int count =
                    xkb_keymap_key_get_syms_by_level(keymap.get(), code, 0, level, &symbols);
                if (count == 1 && symbols[0] == symbol)
                    return {code, level == 1};
            }
        throw std::invalid_argument("the virtual keyboard has no key for this symbol");
    }

    void Send(Key key, KeyChord chord) const
    {
        std::uint32_t held = 0;
        if (chord.shift || key.shifted)
            held |= ModifierMask(XKB_MOD_NAME_SHIFT);
        if (chord.control)
            held |= ModifierMask(XKB_MOD_NAME_CTRL);
        if (chord.alt)
            held |= ModifierMask(XKB_MOD_NAME_ALT);
        // Wayland numbers keys as the kernel does, 8 below XKB.
        const std::uint32_t code = key.code - 8;
        // Modifiers go ahead of the press so that the key is read with them, and are cleared after
        // the release so that none stays held for the next key.
        zwp_virtual_keyboard_v1_modifiers(keyboard.get(), held, 0, 0, 0);
        zwp_virtual_keyboard_v1_key(keyboard.get(), Milliseconds(), code,
                                    WL_KEYBOARD_KEY_STATE_PRESSED);
        zwp_virtual_keyboard_v1_key(keyboard.get(), Milliseconds(), code,
                                    WL_KEYBOARD_KEY_STATE_RELEASED);
        zwp_virtual_keyboard_v1_modifiers(keyboard.get(), 0, 0, 0, 0);
        Sync();
    }
};

VirtualKeyboard::VirtualKeyboard(std::u32string_view extra)
    : connection_(std::make_unique<Connection>())
{
    Connection& c = *connection_;
    c.display.reset(wl_display_connect(nullptr));
    if (!c.display)
        throw std::runtime_error("no Wayland compositor to connect to");
    c.registry.reset(wl_display_get_registry(c.display.get()));
    // Static because libwayland keeps the pointer to the listener rather than a copy.
    static const wl_registry_listener listener{Connection::Global, Connection::GlobalRemoved};
    wl_registry_add_listener(c.registry.get(), &listener, &c);
    // The registry's globals arrive during this round trip, so seat and manager can be checked
    // only after it.
    c.Sync();
    if (!c.seat || !c.manager)
        throw std::runtime_error("the compositor offers no virtual keyboards");

    c.context.reset(xkb_context_new(XKB_CONTEXT_NO_FLAGS));
    c.keymap.reset(xkb_keymap_new_from_string(c.context.get(), KeymapSource(extra).c_str(),
                                              XKB_KEYMAP_FORMAT_TEXT_V1,
                                              XKB_KEYMAP_COMPILE_NO_FLAGS));
    if (!c.keymap)
        throw std::runtime_error("the virtual keyboard's keymap does not compile");
    // Handed over whole, so that the compositor and every client read the same keys.
    const Handle<char, free> text(
        xkb_keymap_get_as_string(c.keymap.get(), XKB_KEYMAP_FORMAT_TEXT_V1));
    // The size counts the terminating null, which is written along with the text.
    const std::size_t size = std::strlen(text.get()) + 1;
    const int fd = memfd_create("virtual-keyboard-keymap", MFD_CLOEXEC);
    if (fd < 0 || write(fd, text.get(), size) != static_cast<ssize_t>(size))
        throw std::runtime_error("cannot write the virtual keyboard's keymap");

    c.keyboard.reset(
        zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(c.manager.get(), c.seat.get()));
    zwp_virtual_keyboard_v1_keymap(c.keyboard.get(), WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd,
                                   static_cast<std::uint32_t>(size));
    // libwayland duplicated the descriptor when the request was queued, so this one can go before
    // the round trip.
    close(fd);
    c.Sync();
}

// Defined here, where Connection is complete, as unique_ptr needs to delete it.
VirtualKeyboard::~VirtualKeyboard() = default;

void VirtualKeyboard::Press(std::string_view keyName, KeyChord chord)
{
    const xkb_keysym_t symbol =
        xkb_keysym_from_name(std::string(keyName).c_str(), XKB_KEYSYM_NO_FLAGS);
    // An invalid_argument, like the one from Find, lets the command loop answer with an error and
    // go on, while a runtime_error from Sync ends it.
    if (symbol == XKB_KEY_NoSymbol)
        throw std::invalid_argument("no key is called " + std::string(keyName));
    connection_->Send(connection_->Find(symbol), chord);
}

void VirtualKeyboard::Type(std::u32string_view text)
{
    // Each character waits for its own round trip, so those before one without a key have already
    // been typed when Find throws.
    for (const char32_t c : text)
        connection_->Send(connection_->Find(xkb_utf32_to_keysym(c)), {});
}
