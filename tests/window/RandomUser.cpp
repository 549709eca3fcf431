/*
 * Draws a repeatable list of user steps from a seed, and turns each step into a line of text and
 * back. RandomSteps picks a kind by weight and then fills in the fields that kind needs; Describe
 * writes those fields after the kind's name, and ParseStep reads them in the same order. The name
 * tables are indexed by enumerator value, so they must follow the order of the enumerations. Text
 * is written as hex, so that spaces, controls and line ends in it cannot break up the line.
 */
#include "RandomUser.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <random>
#include <sstream>
#include <stdexcept>

namespace
{

// Text typed in every script the box must take: letters and spaces, CJK, combining marks,
// right-to-left, emoji sequences and other surrogate pairs, and characters that are not
// letters at all.
const std::u16string TypedTexts[] = {
    u"a",
    u"word ",
    u"Hello",
    u" ",
    u"x1",
    u"你好",
    u"日本語",
    u"한국어",
    u"e\u0301",
    u"a\u0308\u0323",
    u"\u05E9\u05DC\u05D5\u05DD",
    u"\u0645\u0631\u062D\u0628\u0627",
    u"\U0001F469\u200D\U0001F4BB",
    u"\U0001F1EF\U0001F1F5",
    u"\U0001F44D\U0001F3FD",
    u"\U0001F600",
    u"\U0001D11E",
    u"\u200B",
    u"\u0007",
    u"\u0085",
    u"\u2028",
    u"\uFEFF",
};

// What other programs put on the clipboard, hostile bytes included.
const std::string OfferedTexts[] = {
    "pasted",
    "a\r\nb\nc\rd",
    "\xE4\xBD\xA0\xE5\xA5\xBD\r\n",
    "\xF0\x9F\x98\x80 \xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD",
    std::string("before\0after", 12),
    "ok\xE4\xBD|\xFF\xC0\x80|end",
    "\x01\x02\x1B\x7F\xC2\x85\xC2\x9F",
    "\xEF\xBB\xBF\xEF\xBF\xBF",
};

struct Chord
{
    Key key;
    Modifiers modifiers;
};
constexpr Modifiers None{};
constexpr Modifiers Shift{.shift = true};
constexpr Modifiers Control{.control = true};
constexpr Modifiers ControlShift{.shift = true, .control = true};
constexpr Modifiers Alt{.alt = true};

// Each entry has the same chance, so a chord listed twice, as plain Backspace and Ctrl+Z are,
// comes up twice as often. Adding or moving an entry changes the steps a seed gives.
const Chord Chords[] = {
    {Key::Enter, None},     {Key::Enter, Shift},       {Key::Enter, Control},
    {Key::Enter, Alt},      {Key::KeypadEnter, None},  {Key::Backspace, None},
    {Key::Backspace, None}, {Key::Backspace, Control}, {Key::Delete, None},
    {Key::Delete, Control}, {Key::Left, None},         {Key::Left, Shift},
    {Key::Left, Control},   {Key::Left, ControlShift}, {Key::Right, None},
    {Key::Right, Shift},    {Key::Right, Control},     {Key::Right, ControlShift},
    {Key::Up, None},        {Key::Up, Shift},          {Key::Down, None},
    {Key::Down, Shift},     {Key::Home, None},         {Key::Home, Shift},
    {Key::Home, Control},   {Key::Home, ControlShift}, {Key::End, None},
    {Key::End, Shift},      {Key::End, Control},       {Key::End, ControlShift},
    {Key::PageUp, None},    {Key::PageUp, Shift},      {Key::PageDown, None},
    {Key::PageDown, Shift}, {Key::A, Control},         {Key::C, Control},
    {Key::X, Control},      {Key::V, Control},         {Key::Insert, Shift},
    {Key::Insert, Control}, {Key::Delete, Shift},      {Key::Z, Control},
    {Key::Z, Control},      {Key::Y, Control},         {Key::Z, ControlShift},
    {Key::Tab, None},       {Key::Tab, Shift},         {Key::Escape, None},
};

// The names of the keys, in the order of the enumeration, for lists of steps a person reads.
constexpr std::array KeyNames = {
    "Enter", "KeypadEnter", "Escape", "Space",    "Tab",  "Backspace", "Delete", "Insert",
    "Home",  "End",         "PageUp", "PageDown", "Left", "Right",     "Up",     "Down",
    "F10",   "Menu",        "A",      "C",        "V",    "X",         "Y",      "Z",
};

// Stops a key from being added without its name, as long as Z stays the last enumerator. Two names
// swapped would pass.
static_assert(KeyNames.size() == static_cast<std::size_t>(Key::Z) + 1);

// In the order of UserStep::Kind: Describe indexes it by kind, and ParseStep turns a position back
// into a kind. A name must hold no space, since ParseStep takes the first word of the line as the
// kind.
constexpr std::array KindNames = {
    "type", "press",        "offer", "click", "shift-click",
    "drag", "double-click", "menu",  "leave", "clear",
};

// Four digits per UTF-16 unit with nothing between them: U+1F600, a surrogate pair, gives
// D83DDE00.
std::string Hex(std::u16string_view text)
{
    std::string hex;
    char unit[8];
    for (const char16_t c : text)
    {
        std::snprintf(unit, sizeof unit, "%04X", static_cast<unsigned>(c));
        hex += unit;
    }
    return hex;
}

// Reads four digits at a time, so 4F60597D gives two units; fewer than four left at the end are
// dropped. std::stoul throws where a group does not start as a number.
std::u16string FromHex(const std::string& hex)
{
    std::u16string text;
    for (std::size_t i = 0; i + 4 <= hex.size(); i += 4)
        text += static_cast<char16_t>(std::stoul(hex.substr(i, 4), nullptr, 16));
    return text;
}

} // namespace

// The order of the draws is part of what a seed means: one draw more or less shifts everything
// after it. The engine's numbers are fixed by the standard but the distributions' are not, so
// another standard library may give other steps for the same seed; the written steps carry over.
std::vector<UserStep> RandomSteps(std::uint64_t seed, int count)
{
    std::mt19937_64 random(seed);
    // A uniform index from 0 to bound - 1. The bound must be at least 1, as 0 - 1 would wrap to
    // the largest size.
    auto below = [&](std::size_t bound)
    {
        return static_cast<std::size_t>(
            std::uniform_int_distribution<std::size_t>(0, bound - 1)(random));
    };
    // Weights of the kinds, in the order of UserStep::Kind.
    std::discrete_distribution<int> kinds({30, 36, 5, 5, 2, 3, 3, 2, 1, 1});
    std::vector<UserStep> steps;
    for (int i = 0; i < count; ++i)
    {
        UserStep step;
        // The distribution returns the position of a weight, which is the value of the kind. The
        // weights add up to 88, so about 34% of the steps type and 41% press a chord.
        step.kind = static_cast<UserStep::Kind>(kinds(random));
        switch (step.kind)
        {
        case UserStep::Kind::Type:
            step.text = TypedTexts[below(std::size(TypedTexts))];
            break;
        case UserStep::Kind::Press:
        {
            const Chord& chord = Chords[below(std::size(Chords))];
            step.key = chord.key;
            step.modifiers = chord.modifiers;
            break;
        }
        case UserStep::Kind::OfferText:
        {
            // Now and then a large text: lines of words, as from a document.
            const std::size_t choice = below(std::size(OfferedTexts) + 1);
            // The one choice past the table's eight texts, so about one offer in nine, is the
            // large text: 400 lines of 46 units, 18,400 in all. The bytes of the others pass
            // through unsigned char, because where char is signed E4 would otherwise become FFE4
            // and not 00E4.
            if (choice == std::size(OfferedTexts))
                for (std::size_t line = 0; line < 400; ++line)
                    step.text += u"The quick brown fox jumps over the lazy dog.\r\n";
            else
                for (const char byte : OfferedTexts[choice])
                    step.text += static_cast<char16_t>(static_cast<unsigned char>(byte));
            break;
        }
        case UserStep::Kind::Click:
        case UserStep::Kind::ShiftClick:
        case UserStep::Kind::Drag:
        case UserStep::Kind::DoubleClick:
            step.lower = below(2) == 1;
            // Drawn without knowing how much text the box will hold: the run takes them modulo its
            // length, so 57 in a box of 10 units means character 7.
            step.from = static_cast<int>(below(60));
            step.to = static_cast<int>(below(60));
            break;
        case UserStep::Kind::OpenMenu:
            step.key = below(2) == 0 ? Key::F10 : Key::Menu;
            step.modifiers = step.key == Key::F10 ? Shift : None;
            break;
        case UserStep::Kind::LeaveAndReturn:
        case UserStep::Kind::ClearUpper:
            break;
        }
        steps.push_back(std::move(step));
    }
    return steps;
}

// The offered text is kept as its bytes, one per unit, which hex writes down exactly.
std::string Describe(const UserStep& step)
{
    std::ostringstream line;
    line << KindNames[static_cast<std::size_t>(step.kind)];
    switch (step.kind)
    {
    case UserStep::Kind::Type:
    case UserStep::Kind::OfferText:
        line << ' ' << Hex(step.text);
        break;
    case UserStep::Kind::Press:
    case UserStep::Kind::OpenMenu:
        line << ' ' << KeyNames[static_cast<std::size_t>(step.key)]
             << (step.modifiers.shift ? " shift" : "") << (step.modifiers.control ? " ctrl" : "")
             << (step.modifiers.alt ? " alt" : "");
        break;
    case UserStep::Kind::Click:
    case UserStep::Kind::ShiftClick:
    case UserStep::Kind::Drag:
    case UserStep::Kind::DoubleClick:
        line << (step.lower ? " lower " : " upper ") << step.from << ' ' << step.to;
        break;
    case UserStep::Kind::LeaveAndReturn:
    case UserStep::Kind::ClearUpper:
        break;
    }
    return line.str();
}

// Fields the kind does not use keep their defaults. An unknown kind or key throws, so a damaged
// list does not quietly replay as something else.
UserStep ParseStep(const std::string& line)
{
    std::istringstream words(line);
    std::string kind;
    words >> kind;
    UserStep step;
    const auto found = std::find(KindNames.begin(), KindNames.end(), kind);
    if (found == KindNames.end())
        throw std::invalid_argument("not a step: " + line);
    step.kind = static_cast<UserStep::Kind>(found - KindNames.begin());
    std::string word;
    switch (step.kind)
    {
    case UserStep::Kind::Type:
    case UserStep::Kind::OfferText:
        // With no word left, as for an empty text, word stays empty and so does the text.
        words >> word;
        step.text = FromHex(word);
        break;
    case UserStep::Kind::Press:
    case UserStep::Kind::OpenMenu:
    {
        words >> word;
        const auto key = std::find(KeyNames.begin(), KeyNames.end(), word);
        if (key == KeyNames.end())
            throw std::invalid_argument("not a key: " + line);
        step.key = static_cast<Key>(key - KeyNames.begin());
        while (words >> word)
        {
            // Each flag is or-ed in, so that in "press Left shift ctrl" the second word does not
            // clear what the first one set. The words may come in any order, and others are
            // ignored.
            step.modifiers.shift |= word == "shift";
            step.modifiers.control |= word == "ctrl";
            step.modifiers.alt |= word == "alt";
        }
        break;
    }
    case UserStep::Kind::Click:
    case UserStep::Kind::ShiftClick:
    case UserStep::Kind::Drag:
    case UserStep::Kind::DoubleClick:
        words >> word >> step.from >> step.to;
        step.lower = word == "lower";
        break;
    case UserStep::Kind::LeaveAndReturn:
    case UserStep::Kind::ClearUpper:
        break;
    }
    return step;
}
