// GTK 3's GtkTextView, its whole keyboard, its menu and its mouse, beside Kelvorn's boxes. The
// inventory is GtkTextView's own: every key binding its class binding set holds (and GtkWidget's,
// which it inherits) becomes rows, each pressed on the real window and on GTK's own view in a
// plain window of the same size and font, from the same text, selection and clipboard; both must
// end with the same text, selection and its direction, focus, clipboard and, where the row
// says, the view's place and the menu shown. Every signal of the view with no default binding
// is a line below saying so, checked against the binding set.
//
// Where GTK's view is not the oracle, on purpose:
// - Ctrl+Tab goes on to the other box, as Tab does (the rows say so); GTK's view alone in its
//   window has nowhere to go.
// - The keypad's Tab, which GTK binds with Ctrl, is on no key of the keyboard: no rows.
// - The upper box's menu has undo and redo before GTK's items, as the box keeps a history.
// - Rows are wrapped from each character's own advance and drawn without kerning or ligatures,
//   where GTK's view shapes each paragraph whole: a line of Latin text is wider (400 px against
//   389 in the window's font), and rows of such text end a word or so apart. The rows below
//   wrap digits, which neither shapes. Shaping each row that an edit wraps again costs about
//   65 times the cached advances' sum (row_shaping_benchmark), and a keystroke in the middle
//   of a paragraph wraps every row after it.

#include "GtkParity.h"

#include "GtkDriver.h"
#include "MemoNative.h"
#include "Unit1.h"
#include "WindowDriver.h"
#include "conversion/HexEscape.h"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <thread>
#include <variant>

namespace
{

// The emoji chooser keeps what was picked in the desktop's settings: here they are the test's
// own, in memory, set before GLib first reads them.
const bool settingsInMemory = g_setenv("GSETTINGS_BACKEND", "memory", TRUE) != FALSE;

// A key binding of the binding set: its chord, and the signal it emits with its arguments.
struct Binding
{
    guint keyval;
    GdkModifierType modifiers;
    std::string signal;
    std::vector<long> arguments;

    std::string Chord() const
    {
        gchar* name = gtk_accelerator_name(keyval, modifiers);
        std::string chord = name;
        g_free(name);
        return chord;
    }
    bool OnKeypad() const { return Chord().find("KP_") != std::string::npos; }
    // Whether a key of the keyboard types it: the keypad's Tab is on none.
    bool Typeable() const
    {
        GdkKeymapKey* keys = nullptr;
        gint count = 0;
        const bool found =
            gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(gdk_display_get_default()),
                                              keyval, &keys, &count) &&
            count > 0;
        g_free(keys);
        return found;
    }
};

std::vector<Binding> BindingsOf(GType type)
{
    gpointer typeClass = g_type_class_ref(type);
    std::vector<Binding> bindings;
    for (GtkBindingEntry* entry = gtk_binding_set_by_class(typeClass)->entries; entry != nullptr;
         entry = entry->set_next)
        for (GtkBindingSignal* signal = entry->signals; signal != nullptr; signal = signal->next)
        {
            Binding binding{entry->keyval, entry->modifiers, signal->signal_name, {}};
            for (guint i = 0; i < signal->n_args; ++i)
                binding.arguments.push_back(signal->args[i].d.long_data);
            bindings.push_back(binding);
        }
    g_type_class_unref(typeClass);
    return bindings;
}

std::vector<Binding> AllBindings()
{
    std::vector<Binding> bindings = BindingsOf(GTK_TYPE_TEXT_VIEW);
    const std::vector<Binding> widget = BindingsOf(GTK_TYPE_WIDGET);
    bindings.insert(bindings.end(), widget.begin(), widget.end());
    return bindings;
}

// A signal of the view, with its first argument where that is what tells its bindings apart,
// that no key is bound to, and why it has no row.
struct Unbound
{
    const char* signal;
    std::optional<long> argument;
    const char* why;
};

constexpr long LogicalPositions = GTK_MOVEMENT_LOGICAL_POSITIONS;
constexpr long ParagraphEnds = GTK_MOVEMENT_PARAGRAPH_ENDS;

const Unbound UnboundSignals[] = {
    {"move-cursor", LogicalPositions, "no default binding: the arrows move by visual positions"},
    {"move-cursor", ParagraphEnds, "no default binding"},
    {"delete-from-cursor", GTK_DELETE_WORDS, "no default binding"},
    {"delete-from-cursor", GTK_DELETE_DISPLAY_LINES, "no default binding"},
    {"delete-from-cursor", GTK_DELETE_DISPLAY_LINE_ENDS, "no default binding"},
    {"delete-from-cursor", GTK_DELETE_PARAGRAPHS, "no default binding"},
    {"delete-from-cursor", GTK_DELETE_WHITESPACE, "no default binding"},
    {"move-viewport", std::nullopt, "no default binding"},
    {"set-anchor", std::nullopt, "no default binding"},
    {"insert-at-cursor", std::nullopt,
     "no default binding; the emoji chooser's pick goes in as it inserts (rows below)"},
    {"preedit-changed", std::nullopt,
     "not a key's: the input method's composition, which the input method tests compare"},
    {"populate-popup", std::nullopt,
     "not a key's: a program adds its items to the menu there; Kelvorn adds none"},
    {"extend-selection", std::nullopt,
     "not a key's: the units a double and a triple click select, in the mouse rows"},
};

// Of digits, which take the same advance shaped as alone: its rows end where GTK's do. (Where
// letters kern, they do not: the deliberate differences below.)
std::u16string WrappingParagraph()
{
    std::u16string text;
    for (int words = 0; words < 12; ++words)
        text += u"1 22 333 4444 55555 666666 ";
    return text + u"7777777";
}
const std::u16string Paragraph = WrappingParagraph();
// A paragraph that wraps, one of two characters, an empty one and a last one.
const std::u16string UpperText = Paragraph + u"\r\nab\r\n\r\ncd ef";
const int P = static_cast<int>(Paragraph.size());
const std::u16string UpperForLower = u"ab cd";
const std::u16string LowerText = u"\\x61\\x62\\x20\\x63\\x64";
const std::string ClipboardText = "clip\r\nboard";

std::u16string LongText()
{
    std::u16string text;
    for (int line = 0; line < 60; ++line)
        text += u"line " + std::u16string(1, static_cast<char16_t>(u'a' + line % 26)) + u"\r\n";
    return text;
}

enum class Box
{
    Upper,
    Lower,
};

// Where a row starts: the caret, and the anchor of what is selected.
struct Start
{
    const char* name;
    int anchor;
    int caret;
};
const Start Mid{"in a word", 14, 14};
const Start Forward{"a selection made forwards", 14, 150};
const Start Backward{"a selection made backwards", 150, 14};
const Start SecondStart{"at a paragraph's start", P + 2, P + 2};
const Start EmptyParagraph{"in an empty paragraph", P + 6, P + 6};
const Start FirstEnd{"at a paragraph's end", P, P};
const Start TextEnd{"at the text's end", P + 13, P + 13};
const Start LastMid{"in the last paragraph", P + 10, P + 10};
const Start LowerMid{"in the escapes", 6, 6};
const Start LowerSelected{"part of the escapes selected", 4, 12};

struct Press
{
    guint keyval;
    unsigned modifiers = 0;
};
struct Pointer
{
    std::vector<WindowDriver::PointerStep> steps;
};
enum class Event
{
    // The emoji chooser, once open, picks its first emoji with the keys, as a user does.
    PickFirstEmoji,
    CloseEmojiChooser,
    // The box's menu opens from the keyboard, and its Insert Emoji is chosen.
    InsertEmojiFromMenu,
    // The next menu that opens is read.
    ReadMenu,
    OtherProgramTakesPrimary,
    OtherBoxSelects,
};
using Step = std::variant<Press, std::u16string, Pointer, Event>;

struct Outcome
{
    std::u16string text = {};
    int selStart = 0;
    int selLength = 0;
    int caret = 0;
    bool focused = true;
    std::string clipboard = {};
    std::optional<double> scroll = std::nullopt;
    std::vector<WindowDriver::MenuItemSeen> menu = {};

    bool operator==(const Outcome&) const = default;
};

// Line breaks written out, so that each outcome stays on one line.
std::string Visible(std::string_view text)
{
    std::string shown;
    for (const char c : text)
        shown += c == '\r' ? "\\r" : c == '\n' ? "\\n" : std::string(1, c);
    return shown;
}

void PrintTo(const Outcome& outcome, std::ostream* out)
{
    *out << "text \"" << Visible(TextToUtf8(outcome.text)) << "\", selection " << outcome.selStart
         << "+" << outcome.selLength << ", caret " << outcome.caret
         << (outcome.focused ? ", focused" : ", not focused") << ", clipboard \""
         << Visible(outcome.clipboard) << "\"";
    if (outcome.scroll)
        *out << ", scrolled " << *outcome.scroll;
    for (const auto& item : outcome.menu)
        *out << (item.enabled ? ", [" : ", (") << item.label << (item.enabled ? "]" : ")");
}

struct Row
{
    std::string name;
    Box box;
    Start start;
    std::vector<Step> steps;
    // Run once the outcome is read, so that what a row turned on is off again.
    std::vector<Step> after = {};
    std::u16string upperText = UpperText;
    bool pastes = false;
    bool scrolls = false;
    // Where GTK's own view is not the oracle: what holds instead, and why.
    std::optional<Outcome> specified = std::nullopt;
};

Press Chord(const Binding& binding)
{
    return {binding.keyval, static_cast<unsigned>(binding.modifiers)};
}

std::string RowName(const Binding& binding, const Start& start)
{
    std::string name = binding.Chord() + " (" + binding.signal;
    for (const long argument : binding.arguments)
        name += " " + std::to_string(argument);
    return name + "), " + start.name;
}

// The starts that tell a signal's answers apart, in the upper box and in the lower.
std::vector<Start> UpperStarts(const Binding& binding)
{
    const std::string& signal = binding.signal;
    if (binding.OnKeypad())
        return {signal == "cut-clipboard" || signal == "copy-clipboard" ? Forward : Mid};
    if (signal == "move-cursor")
        return {Mid, Forward, Backward};
    if (signal == "delete-from-cursor")
        return {Mid, Forward, Backward, SecondStart, EmptyParagraph, FirstEnd, TextEnd, LastMid};
    if (signal == "backspace")
        return {Mid, Forward, SecondStart};
    if (signal == "toggle-overwrite")
        return {Mid, Forward, FirstEnd};
    return {Mid, Forward};
}

Pointer Gesture(WindowDriver::PointerStep::Action action, int index)
{
    return {{{action, {index}}}};
}

std::vector<Step> StepsFor(const Binding& binding)
{
    const Press chord = Chord(binding);
    if (binding.signal == "insert-emoji")
        return {chord, Event::PickFirstEmoji};
    if (binding.signal == "popup-menu")
        return {Event::ReadMenu, chord};
    if (binding.signal == "toggle-overwrite")
        return {chord, u"xy"};
    return {chord};
}

std::vector<Step> AfterFor(const Binding& binding)
{
    if (binding.signal == "toggle-overwrite" || binding.signal == "toggle-cursor-visible")
        return {Chord(binding)};
    return {};
}

// Caret browsing off: the keys scroll the view, the text typed goes in at the hidden caret.
std::vector<Row> CaretHiddenRows(const Binding& binding)
{
    const Press hide = Chord(binding);
    const std::vector<std::vector<Step>> runs = {
        {hide, Press{GDK_KEY_Down}, Press{GDK_KEY_Down}, Press{GDK_KEY_Page_Down}},
        {hide, Press{GDK_KEY_End, GDK_CONTROL_MASK}, Press{GDK_KEY_Up}},
        {hide, Press{GDK_KEY_Down, GDK_CONTROL_MASK}, Press{GDK_KEY_Page_Down, GDK_CONTROL_MASK}},
        {hide, Press{GDK_KEY_Right}, Press{GDK_KEY_End}, Press{GDK_KEY_Down, GDK_SHIFT_MASK}},
        {hide, Press{GDK_KEY_Page_Down}, u"x"},
    };
    std::vector<Row> rows;
    for (std::size_t i = 0; i < runs.size(); ++i)
        rows.push_back({binding.Chord() + " hides the caret, then keys " + std::to_string(i),
                        Box::Upper,
                        Start{"on a long text", 2, 2},
                        runs[i],
                        {hide},
                        LongText(),
                        false,
                        true});
    rows.push_back({binding.Chord() + " in the escapes, then Down",
                    Box::Lower,
                    LowerMid,
                    {hide, Press{GDK_KEY_Down}},
                    {hide},
                    UpperText,
                    false,
                    true});
    return rows;
}

// Tab and Ctrl+Tab go on to the next box in the window, which GTK's own view alone in its window
// does not have.
Row FocusRow(const Binding& binding, Box box)
{
    const std::u16string text = box == Box::Upper ? UpperText : LowerText;
    const Start start = box == Box::Upper ? Mid : LowerMid;
    return {RowName(binding, start),
            box,
            start,
            {Chord(binding)},
            {},
            UpperText,
            false,
            false,
            Outcome{text, start.caret, 0, start.caret, false, ClipboardText}};
}

std::vector<Row> RowsFor(const Binding& binding)
{
    if (binding.signal == "toggle-cursor-visible")
        return CaretHiddenRows(binding);
    if (binding.signal == "move-focus")
        return {FocusRow(binding, Box::Upper), FocusRow(binding, Box::Lower)};
    std::vector<Row> rows;
    const bool pastes = binding.signal == "paste-clipboard";
    for (const Start& start : UpperStarts(binding))
        rows.push_back({RowName(binding, start), Box::Upper, start, StepsFor(binding),
                        AfterFor(binding), UpperText, pastes});
    if (!binding.OnKeypad())
        for (const Start& start : {LowerMid, LowerSelected})
            rows.push_back(
                {RowName(binding, start), Box::Lower, start, StepsFor(binding), AfterFor(binding)});
    return rows;
}

using Action = WindowDriver::PointerStep::Action;

// What no binding names: the mouse, the menu's Insert Emoji, the chooser closed, and what other
// windows do to the selection.
std::vector<Row> OtherRows()
{
    return {
        {"a middle click inside the box's own selection",
         Box::Upper,
         Forward,
         {Gesture(Action::MiddleClick, 40)}},
        {"a middle click after the box's own selection",
         Box::Upper,
         Forward,
         {Gesture(Action::MiddleClick, P + 10)},
         {},
         UpperText,
         true},
        {"Shift+click before a selection made backwards",
         Box::Upper,
         Backward,
         {Gesture(Action::ShiftClick, 5)}},
        {"Shift+click inside a selection made forwards",
         Box::Upper,
         Forward,
         {Gesture(Action::ShiftClick, 60)}},
        {"a triple click on the last paragraph",
         Box::Upper,
         Mid,
         {Gesture(Action::TripleClick, P + 9)}},
        {"a double click on a word", Box::Upper, Mid, {Gesture(Action::DoubleClick, 50)}},
        {"a double click, then a drag forwards",
         Box::Upper,
         Mid,
         {Pointer{{{Action::Click, {50}},
                   {Action::Press, {50}},
                   {Action::Move, {60}},
                   {Action::Move, {130}},
                   {Action::Release, {130}}}}}},
        {"a double click, then a drag backwards",
         Box::Upper,
         Mid,
         {Pointer{{{Action::Click, {130}},
                   {Action::Press, {130}},
                   {Action::Move, {120}},
                   {Action::Move, {20}},
                   {Action::Release, {20}}}}}},
        {"a triple click, then a drag to the last paragraph",
         Box::Upper,
         Mid,
         {Pointer{{{Action::DoubleClick, {50}},
                   {Action::Press, {50}},
                   {Action::Move, {60}},
                   {Action::Move, {P + 9}},
                   {Action::Release, {P + 9}}}}}},
        {"a click in the escapes", Box::Lower, LowerSelected, {Gesture(Action::Click, 9)}},
        {"another program takes the primary selection",
         Box::Upper,
         Forward,
         {Event::OtherProgramTakesPrimary}},
        {"the other box selects", Box::Upper, Forward, {Event::OtherBoxSelects}},
        {"the other box selects, in the escapes",
         Box::Lower,
         LowerSelected,
         {Event::OtherBoxSelects}},
        {"the menu's Insert Emoji",
         Box::Upper,
         Mid,
         {Event::InsertEmojiFromMenu, Event::PickFirstEmoji}},
        {"the emoji chooser closed with Escape",
         Box::Upper,
         Forward,
         {Press{GDK_KEY_period, GDK_CONTROL_MASK}, Event::CloseEmojiChooser}},
        {"the menu of an empty box",
         Box::Upper,
         Start{"in no text", 0, 0},
         {Event::ReadMenu, Press{GDK_KEY_F10, GDK_SHIFT_MASK}},
         {},
         u""},
    };
}

// The rows of the bindings to these signals.
std::vector<Row> BindingRows(const std::set<std::string>& signals)
{
    std::vector<Row> rows;
    for (const Binding& binding : AllBindings())
    {
        if (!binding.Typeable() || !signals.contains(binding.signal))
            continue;
        const std::vector<Row> more = RowsFor(binding);
        rows.insert(rows.end(), more.begin(), more.end());
    }
    return rows;
}

// What a box does that the oracle's steps and ours share, each given its own way.
struct Side
{
    std::function<void(const std::vector<WindowDriver::PointerStep>&)> gesture;
    std::function<void()> otherBoxSelects;
};

// Whether an emoji of the chooser is shown, for the keys to reach: it fills its sections a
// few at a time once it opens.
bool ShowsAnEmoji(GtkWidget* widget)
{
    if (GTK_IS_FLOW_BOX_CHILD(widget))
        return gtk_widget_get_mapped(widget);
    bool shown = false;
    if (GTK_IS_CONTAINER(widget))
        gtk_container_forall(
            GTK_CONTAINER(widget),
            [](GtkWidget* child, gpointer found)
            { *static_cast<bool*>(found) = *static_cast<bool*>(found) || ShowsAnEmoji(child); },
            &shown);
    return shown;
}

// The chooser holds the keyboard while it is open, and lets it go when it closes.
void WaitForChooser(bool open)
{
    ASSERT_TRUE(WindowDriver::SettleUntil(
        [&]
        {
            GtkWidget* focus = GtkParity::FocusedWidget();
            GtkWidget* chooser =
                focus != nullptr ? gtk_widget_get_ancestor(focus, GTK_TYPE_POPOVER) : nullptr;
            const bool shown = chooser != nullptr && gtk_widget_get_mapped(chooser);
            return open ? shown && ShowsAnEmoji(chooser) : !shown;
        }))
        << (open ? "the emoji chooser did not open" : "the emoji chooser did not close");
}

void TakeEvent(Event event, const Side& side, std::vector<WindowDriver::MenuItemSeen>& menu)
{
    switch (event)
    {
    case Event::PickFirstEmoji:
        WaitForChooser(true);
        GtkDriver::PressKeyval(GDK_KEY_Tab);
        GtkDriver::PressKeyval(GDK_KEY_Return);
        return WaitForChooser(false);
    case Event::CloseEmojiChooser:
        WaitForChooser(true);
        GtkDriver::PressKeyval(GDK_KEY_Escape);
        return WaitForChooser(false);
    case Event::InsertEmojiFromMenu:
        WindowDriver::ChooseFromNextMenu("Insert Emoji");
        GtkDriver::PressKeyval(GDK_KEY_F10, GDK_SHIFT_MASK);
        return;
    case Event::ReadMenu:
        return WindowDriver::CloseNextMenu(menu);
    case Event::OtherProgramTakesPrimary:
        GtkDriver::OfferSelection("PRIMARY", "UTF8_STRING", "elsewhere");
        return;
    case Event::OtherBoxSelects:
        return side.otherBoxSelects();
    }
}

void Perform(const std::vector<Step>& steps, const Side& side,
             std::vector<WindowDriver::MenuItemSeen>& menu)
{
    for (const Step& step : steps)
    {
        if (const auto* press = std::get_if<Press>(&step))
            GtkDriver::PressKeyval(press->keyval, press->modifiers);
        else if (const auto* typed = std::get_if<std::u16string>(&step))
            WindowDriver::Type(*typed);
        else if (const auto* pointer = std::get_if<Pointer>(&step))
        {
            // Long enough after the last click, on either window, that it counts on its own.
            std::this_thread::sleep_for(std::chrono::milliseconds(600));
            side.gesture(pointer->steps);
        }
        else
            TakeEvent(std::get<Event>(step), side, menu);
    }
}

bool Takes(const Row& row, Event event)
{
    return std::any_of(row.steps.begin(), row.steps.end(),
                       [&](const Step& step) {
                           return std::holds_alternative<Event>(step) &&
                                  std::get<Event>(step) == event;
                       });
}

bool ReadsMenu(const Row& row)
{
    return Takes(row, Event::ReadMenu);
}

bool PicksEmoji(const Row& row)
{
    return Takes(row, Event::PickFirstEmoji);
}

class GtkParity : public testing::Test
{
protected:
    void SetUp() override
    {
        WindowDriver::TakeToolkitComplaints();
        ASSERT_TRUE(settingsInMemory);
        // The view jumps where GTK's would glide, so that where it stands can be read at once.
        g_object_set(gtk_settings_get_default(), "gtk-enable-animations", FALSE, nullptr);
        form = TForm::Create<TForm1>(nullptr);
        WindowDriver::Activate(*form);
        upperStock = std::make_unique<WindowDriver::StockBox>(*form->Memo1);
        lowerStock = std::make_unique<WindowDriver::StockBox>(*form->Memo2);
    }

    void TearDown() override { EXPECT_EQ(WindowDriver::TakeToolkitComplaints(), ""); }

    TMemo& BoxOf(Box box) { return box == Box::Upper ? *form->Memo1 : *form->Memo2; }

    // Another program's text on the clipboard as each row starts; offered anew only where a row
    // before took it.
    static void OfferClipboard()
    {
        if (WindowDriver::Clipboard() != ClipboardText)
            WindowDriver::SetClipboard(ClipboardText);
    }

    void ExpectAsGtksOwnView(const std::vector<Row>& rows)
    {
        RecordProperty("rows", static_cast<int>(rows.size()));
        for (const Row& row : rows)
        {
            SCOPED_TRACE((row.box == Box::Upper ? "upper box, " : "lower box, ") + row.name);
            const Outcome ours = OnOurWindow(row);
            // Where both boxes could leave the text alone for want of trying, the pick went in.
            if (PicksEmoji(row) && row.box == Box::Upper)
            {
                EXPECT_NE(ours.text, row.upperText);
            }
            if (row.specified)
                EXPECT_EQ(ours, *row.specified);
            else
                EXPECT_EQ(ours, OnTheStockBox(row));
        }
    }

    // The steps, then the row's outcome as read, then what turns off what the row turned on.
    template <class Read>
    static Outcome Run(const Row& row, const Side& side, const std::u16string& before,
                       const std::function<std::u16string()>& text, Read read)
    {
        std::vector<WindowDriver::MenuItemSeen> menu;
        Perform(row.steps, side, menu);
        if (row.pastes)
            WindowDriver::SettleUntil([&] { return text() != before; });
        // The box has the keyboard back once the menu has let go of it.
        if (ReadsMenu(row))
        {
            EXPECT_TRUE(WindowDriver::SettleUntil([&] { return !menu.empty(); }));
            WindowDriver::SettleUntil([&] { return read().focused; });
        }
        Outcome outcome = read();
        outcome.clipboard = WindowDriver::Clipboard();
        outcome.menu = menu;
        Perform(row.after, side, menu);
        return outcome;
    }

    // The menu as GTK's view has it: the upper box's undo and redo before it are its own.
    static std::vector<WindowDriver::MenuItemSeen>
    WithoutUndo(std::vector<WindowDriver::MenuItemSeen> menu)
    {
        if (menu.size() >= 2 && menu[0].label == "Undo" && menu[1].label == "Redo")
            menu.erase(menu.begin(), menu.begin() + 2);
        return menu;
    }

    Outcome OnOurWindow(const Row& row)
    {
        // Set as a whole, which leaves no undo history behind.
        WindowDriver::SetTextAsAssistiveTool(*form->Memo1,
                                             row.box == Box::Upper ? row.upperText : UpperForLower);
        WindowDriver::Activate(*form);
        TMemo& box = BoxOf(row.box);
        TMemo& other = BoxOf(row.box == Box::Upper ? Box::Lower : Box::Upper);
        box.SetFocus();
        TextBoxGtk::Of(box.NativeControl().view)
            .Box()
            .Select(static_cast<std::size_t>(row.start.anchor),
                    static_cast<std::size_t>(row.start.caret));
        TextBoxGtk::Of(box.NativeControl().view).Box().ScrollToEnd(false);
        OfferClipboard();
        const Side side{[&](const auto& steps) { WindowDriver::Gesture(box, steps); },
                        [&] { other.SetSelection(0, 4); }};
        Outcome outcome = Run(
            row, side, box.Text(), [&] { return box.Text(); },
            [&]
            {
                return Outcome{box.Text(),
                               box.SelStart(),
                               box.SelLength(),
                               ::GtkParity::CaretOf(box),
                               box.Focused(),
                               {},
                               row.scrolls ? std::optional(::GtkParity::ScrollOf(box))
                                           : std::nullopt};
            });
        EXPECT_EQ(form->Memo2->Text(), BytesToHexEscapes(TextToUtf8(form->Memo1->Text())));
        outcome.menu = WithoutUndo(outcome.menu);
        return outcome;
    }

    Outcome OnTheStockBox(const Row& row)
    {
        WindowDriver::StockBox& stock = row.box == Box::Upper ? *upperStock : *lowerStock;
        WindowDriver::StockBox& other = row.box == Box::Upper ? *lowerStock : *upperStock;
        stock.SetText(row.box == Box::Upper ? row.upperText : LowerText);
        stock.Activate();
        GtkTextView* view = ::GtkParity::FocusedStockView();
        GtkTextBuffer* buffer = gtk_text_view_get_buffer(view);
        GtkTextIter anchor;
        GtkTextIter caret;
        gtk_text_buffer_get_iter_at_offset(buffer, &anchor, row.start.anchor);
        gtk_text_buffer_get_iter_at_offset(buffer, &caret, row.start.caret);
        gtk_text_buffer_select_range(buffer, &caret, &anchor);
        gtk_adjustment_set_value(gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(view)), 0);
        OfferClipboard();
        const Side side{[&](const auto& steps) { stock.Gesture(steps); },
                        [&] { other.SetSelection(0, 4); }};
        return Run(
            row, side, stock.Text(), [&] { return stock.Text(); },
            [&]
            {
                return Outcome{stock.Text(),
                               stock.SelStart(),
                               stock.SelLength(),
                               ::GtkParity::CaretOf(view),
                               stock.Focused(),
                               {},
                               row.scrolls ? std::optional(::GtkParity::ScrollOf(view))
                                           : std::nullopt};
            });
    }

    std::unique_ptr<TForm1> form;
    std::unique_ptr<WindowDriver::StockBox> upperStock;
    std::unique_ptr<WindowDriver::StockBox> lowerStock;
};

// Every binding has rows or is a signal said to have none; every signal of the view is one or
// the other.
TEST_F(GtkParity, EverySignalOfTheViewIsBoundOrSaidToBeUnbound)
{
    std::set<std::string> bound;
    for (const Binding& binding : AllBindings())
    {
        EXPECT_TRUE(!binding.Typeable() || !RowsFor(binding).empty())
            << binding.Chord() << " has no row";
        for (const Unbound& unbound : UnboundSignals)
            EXPECT_FALSE(binding.signal == unbound.signal &&
                         (!unbound.argument || binding.arguments.at(0) == *unbound.argument))
                << binding.Chord() << " is bound to " << unbound.signal << ": " << unbound.why;
        bound.insert(binding.signal);
    }
    guint count = 0;
    guint* signals = g_signal_list_ids(GTK_TYPE_TEXT_VIEW, &count);
    for (guint i = 0; i < count; ++i)
    {
        const std::string name = g_signal_name(signals[i]);
        const bool said =
            std::any_of(std::begin(UnboundSignals), std::end(UnboundSignals),
                        [&](const Unbound& unbound) { return name == unbound.signal; });
        EXPECT_TRUE(bound.contains(name) || said) << name << " has neither a binding nor a line";
    }
    g_free(signals);
}

TEST_F(GtkParity, TheCaretKeysMoveAsInGtksOwnView)
{
    ExpectAsGtksOwnView(BindingRows({"move-cursor"}));
}

TEST_F(GtkParity, TheDeletingKeysDeleteAsInGtksOwnView)
{
    ExpectAsGtksOwnView(BindingRows({"delete-from-cursor", "backspace"}));
}

TEST_F(GtkParity, TheClipboardAndSelectionKeysAnswerAsInGtksOwnView)
{
    ExpectAsGtksOwnView(
        BindingRows({"cut-clipboard", "copy-clipboard", "paste-clipboard", "select-all"}));
}

TEST_F(GtkParity, OverwriteCaretBrowsingEmojiAndFocusAsInGtksOwnView)
{
    ExpectAsGtksOwnView(
        BindingRows({"toggle-overwrite", "toggle-cursor-visible", "insert-emoji", "move-focus"}));
}

TEST_F(GtkParity, TheMenusHelpAndTheMouseAnswerAsInGtksOwnView)
{
    std::vector<Row> rows = BindingRows({"popup-menu", "show-help"});
    const std::vector<Row> other = OtherRows();
    rows.insert(rows.end(), other.begin(), other.end());
    ExpectAsGtksOwnView(rows);
}

} // namespace
