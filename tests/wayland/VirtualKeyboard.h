#pragma once

// A keyboard of the test's own on a Wayland compositor's seat, as if plugged in: its keys reach
// the focused window through the compositor, with the serials and focus that real keys bring.
// Its keymap is the US layout, made once, plus keys of their own for a few more characters.

#include <memory>
#include <string_view>

struct KeyChord
{
    bool shift = false;
    bool control = false;
    bool alt = false;
};

class VirtualKeyboard
{
public:
    // Connects to the compositor of WAYLAND_DISPLAY; extra holds the characters, beyond the
    // layout's, that Type may be asked for.
    explicit VirtualKeyboard(std::u32string_view extra = {});
    ~VirtualKeyboard();
    VirtualKeyboard(const VirtualKeyboard&) = delete;
    VirtualKeyboard& operator=(const VirtualKeyboard&) = delete;

    // The key of this XKB name ("Return", "a", "Left"), pressed and let go with the chord held;
    // returns once the compositor has taken it.
    void Press(std::string_view keyName, KeyChord chord = {});
    // Each character with its own key, Shift held where the layout asks for it.
    void Type(std::u32string_view text);

private:
    struct Connection;
    std::unique_ptr<Connection> connection_;
};
