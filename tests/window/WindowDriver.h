#pragma once

// Real input for a real window, one implementation per backend: keys go through the
// platform's own event dispatch to whichever control has the focus, and the clipboard is the
// system's.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TForm;
class TMemo;

enum class Key
{
    Enter,
    KeypadEnter,
    Escape,
    Space,
    Tab,
    Backspace,
    Delete,
    Insert,
    Home,
    End,
    PageUp,
    PageDown,
    Left,
    Right,
    Up,
    Down,
    F10,
    // The context-menu key.
    Menu,
    A,
    C,
    V,
    X,
    Y,
    Z,
};

struct Modifiers
{
    bool shift = false;
    bool control = false;
    bool alt = false;
};

namespace WindowDriver
{

// Makes the window the active one, so that keys reach it, and waits until it is shown.
void Activate(TForm& form);
// Whether the window is on the screen.
bool IsShown(TForm& form);
void PressKey(Key key, Modifiers modifiers = {});
// Each character as one key press carrying that character.
void Type(std::u16string_view text);
enum class ClipboardForm
{
    Text,
    // The text in the 8-bit form that older programs offer, and nothing else: ICCCM's Latin-1
    // STRING on X, CF_TEXT in the Western code page on Windows.
    Latin1,
    // An image, and nothing a text box can take.
    Image,
};
// Puts exactly these bytes on the clipboard, as another program would: UTF-8 text, offered as
// the form says, or the bytes of an image.
void SetClipboard(std::string_view bytes, ClipboardForm form = ClipboardForm::Text);
std::string Clipboard();
// Writes the box as an assistive tool does, through the platform's accessibility or window
// messages rather than keys: the whole text, or text inserted at a position (UTF-16 units).
void SetTextAsAssistiveTool(TMemo& memo, std::u16string_view text);
void InsertTextAsAssistiveTool(TMemo& memo, int position, std::u16string_view text);
// Double-clicks the character at index (UTF-16 units) of the box with the pointer.
void DoubleClickCharacter(TMemo& memo, int index);
// Whether the character at index stands in sight in the box, where the pointer can reach it.
bool CharacterInSight(TMemo& memo, int index);
// A click on the character at index, with Shift held when extend, to place the caret there or
// to select up to it.
void ClickCharacter(TMemo& memo, int index, bool extend);
// The button pressed on one character and let go on another, selecting between them.
void DragBetweenCharacters(TMemo& memo, int from, int to);
// A place for the pointer on a box: on the first or the second half of the character at index
// (UTF-16 units), right of the end of its row, or on its column below the last row.
struct PointerSpot
{
    enum class Where
    {
        FirstHalf,
        SecondHalf,
        PastRowEnd,
        BelowText,
    };
    int index = 0;
    Where where = Where::FirstHalf;
};
// What the pointer does at a spot, with the primary button unless it says otherwise: a move
// (with the button held after a press), a press or a release, clicks, a click with Shift held,
// a click of the middle button.
struct PointerStep
{
    enum class Action
    {
        Move,
        Press,
        Release,
        Click,
        DoubleClick,
        TripleClick,
        ShiftClick,
        MiddleClick,
    };
    Action action;
    PointerSpot spot;
};
void Gesture(TMemo& memo, const std::vector<PointerStep>& steps);
// Whether the upper box can undo every edit, one after another: GTK's can; the edit control
// undoes only the last.
extern const bool UpperBoxUndoesEveryEdit;
// Whether a character beyond the Basic Multilingual Plane comes as two halves, each going in as
// it comes (the edit control's WM_CHARs), rather than whole.
extern const bool PairsComeHalfAtATime;
// What the toolkit has complained of since the last call, its critical warnings, one a line;
// empty when all went as it should.
std::string TakeToolkitComplaints();
// Lets the window handle everything that is waiting.
void Settle();
// Lets the window run until condition holds, for work that waits on another program; false
// when it still does not hold after a few seconds.
bool SettleUntil(const std::function<bool()>& condition);

struct MessageBoxSeen
{
    bool shown = false;
    bool errorIcon = false;
    std::string title;
    std::string text;
};
// The next message box that opens is read into seen and closed with OK.
void CloseNextMessageBox(MessageBoxSeen& seen);

struct MenuItemSeen
{
    // Without its mnemonic mark.
    std::string label;
    bool enabled = false;

    bool operator==(const MenuItemSeen&) const = default;
};
// The next pop-up menu that opens is read into items, separators left out, and closed.
void CloseNextMenu(std::vector<MenuItemSeen>& items);
// In the next pop-up menu that opens, the item of this label (without its mnemonic mark) is
// chosen with its mnemonic key, as a user does from the keyboard.
void ChooseFromNextMenu(std::string label);

// The platform's own multi-line text box in a plain window of its own: the edit control on
// Windows, the text view on GTK. It is the oracle our boxes are measured against, so it is
// made as the given box is, editable or read-only, wrapping, of the same size.
class StockBox
{
public:
    explicit StockBox(const TMemo& like);
    ~StockBox();
    StockBox(const StockBox&) = delete;
    StockBox& operator=(const StockBox&) = delete;

    // Makes its window the active one with the box focused, so that keys reach it.
    void Activate();
    bool Focused() const;
    // As a program sets it: not undoable.
    void SetText(std::u16string_view text);
    std::u16string Text() const;
    int SelStart() const;
    int SelLength() const;
    void SetSelection(int start, int length);
    void DoubleClickCharacter(int index);
    void Gesture(const std::vector<PointerStep>& steps);
    // Whether the box has an undo history: GTK 3's text view has none.
    static const bool HasUndo;
    // Whether its caret and deletions keep a surrogate pair whole: Wine's edit control splits
    // them, which our boxes never do.
    static const bool KeepsSurrogatePairs;

    struct Native;

private:
    std::unique_ptr<Native> native_;
};

} // namespace WindowDriver
