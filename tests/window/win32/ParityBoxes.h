#pragma once

// Our box and the edit control side by side, made alike (the same styles, size and font, the
// window's Tahoma), each the child of a window that hears what its child tells it: the parity
// tables ask both the same and compare. The edit control is the oracle, except where Microsoft's
// documentation of it says otherwise than Wine's edit control does; a row says so.

#include "TextBoxWin.h"

#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>
#include <windows.h>

namespace Parity
{

class Boxes
{
public:
    static constexpr DWORD MultiLine =
        WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL;

    explicit Boxes(DWORD style = MultiLine, SIZE size = {300, 100});
    ~Boxes();
    Boxes(const Boxes&) = delete;
    Boxes& operator=(const Boxes&) = delete;

    HWND Ours() const { return boxes_[0].edit; }
    HWND Theirs() const { return boxes_[1].edit; }
    HWND ParentOf(HWND box) const { return GetParent(box); }
    std::vector<HWND> Both() const { return {Ours(), Theirs()}; }
    HFONT Font() const { return font_.get(); }

    // The same message to both, and both answers.
    std::pair<LRESULT, LRESULT> Ask(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    void SetText(const std::wstring& text) const;

    // The notifications the box's parent heard since the last call, in order.
    static std::vector<WORD> TakeNotifications(HWND box);
    // The wheel's turns that reached the box's parent.
    static int WheelsAtParent(HWND box);

    // Makes the parents' window active, for input through the system's queue.
    void Activate(HWND box) const;

private:
    struct Pair
    {
        HWND parent = nullptr;
        HWND edit = nullptr;
    };
    struct FontDeleter
    {
        void operator()(HFONT font) const { DeleteObject(font); }
    };

    std::unique_ptr<std::remove_pointer_t<HFONT>, FontDeleter> font_;
    Pair boxes_[2];
};

// The text of a box, as WM_GETTEXT gives it.
std::wstring TextOf(HWND box);
// Its selection, as EM_GETSEL gives it.
std::pair<DWORD, DWORD> SelectionOf(HWND box);
// Line breaks and what is not printable ASCII written out, so that a case names its text on
// one line.
std::string Visible(std::wstring_view text);
// Where each line starts, as EM_LINEINDEX gives it.
std::vector<LRESULT> LineStartsOf(HWND box);
// Keys a program sends while it holds Ctrl, as the box reads them from the keyboard's state.
class ControlHeld
{
public:
    ControlHeld();
    ~ControlHeld();
    ControlHeld(const ControlHeld&) = delete;
    ControlHeld& operator=(const ControlHeld&) = delete;

private:
    BYTE before_[256]{};
};

} // namespace Parity
