#pragma once

#include <cstdint>

// The keys a text box takes, whatever the platform calls them.
enum class BoxKey : std::uint8_t
{
    Left,
    Right,
    Up,
    Down,
    PageUp,
    PageDown,
    Home,
    End,
    Backspace,
    Delete,
    Insert,
    Enter,
    Tab,
    A,
    C,
    V,
    X,
    Y,
    Z,
    F7,
    Period,
    Semicolon,
    Slash,
    Backslash,
};
