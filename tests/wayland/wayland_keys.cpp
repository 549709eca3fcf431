// Keys for a Wayland desktop from a shell test, through one virtual keyboard that lives as long
// as the test: its keymap is handed over once, as a real keyboard's is, since a client that
// gets a new keymap between keys may lose its key bindings.
//   wayland-keys [EXTRA-CHARACTERS]    then one command a line on standard input:
//     key [ctrl+][shift+][alt+]NAME    the key of that XKB name ("Return", "a", "Left")
//     type TEXT                        each character of the UTF-8 text, which the US layout
//                                      or EXTRA-CHARACTERS holds
// Each command is answered with "ok" once the compositor has taken it, or "error: WHY".

#include "VirtualKeyboard.h"

#include <exception>
#include <iostream>
#include <string>

namespace
{

// Decodes well-formed UTF-8; the tests write nothing else.
std::u32string Utf32Of(std::string_view utf8)
{
    std::u32string text;
    for (std::size_t i = 0; i < utf8.size();)
    {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length && i + k < utf8.size(); ++k)
            c = c << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        text += c;
        i += length;
    }
    return text;
}

void Run(VirtualKeyboard& keyboard, const std::string& line)
{
    if (line.starts_with("type "))
        return keyboard.Type(Utf32Of(line.substr(5)));
    if (!line.starts_with("key "))
        throw std::invalid_argument("unknown command: " + line);
    std::string name = line.substr(4);
    KeyChord chord;
    for (const auto& [prefix, held] : {std::pair<std::string, bool*>{"ctrl+", &chord.control},
                                       {"shift+", &chord.shift},
                                       {"alt+", &chord.alt}})
        if (name.starts_with(prefix) && name.size() > prefix.size())
        {
            *held = true;
            name.erase(0, prefix.size());
        }
    keyboard.Press(name, chord);
}

} // namespace

int main(int argc, char** argv)
{
    try
    {
        VirtualKeyboard keyboard(argc > 1 ? Utf32Of(argv[1]) : std::u32string());
        std::string line;
        while (std::getline(std::cin, line))
        {
            try
            {
                Run(keyboard, line);
                std::cout << "ok" << std::endl;
            }
            catch (const std::invalid_argument& error)
            {
                std::cout << "error: " << error.what() << std::endl;
            }
        }
    }
    catch (const std::exception& error)
    {
        std::cerr << "wayland-keys: " << error.what() << "\n";
        return 1;
    }
}
