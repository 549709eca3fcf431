// Applies a stored layout to a form: its properties, then each control in the stored order, each
// control's events bound only after all its other properties, so that filling a box's lines
// never raises its change event.

#include "Forms.h"
#include "Layout.h"
#include "Resources.h"
#include "StdCtrls.h"

#include <map>
#include <stdexcept>

namespace
{

// Being noreturn, this lets the converters below end with a call to it instead of a return value.
[[noreturn]] void Invalid(const std::string& property)
{
    throw std::runtime_error("Invalid property value: " + property);
}

// The cast loses nothing for parsed layouts, because the parser refuses magnitudes above
// 0x7FFFFFFF.
int AsInteger(const LayoutProperty& property)
{
    if (const long long* value = std::get_if<long long>(&property.value))
        return static_cast<int>(*value);
    Invalid(property.name);
}

// The result refers into the property, so it is valid only as long as the property is. Quoted text
// is refused even if it spells a valid name.
const std::string& AsIdentifier(const LayoutProperty& property)
{
    if (const LayoutIdentifier* value = std::get_if<LayoutIdentifier>(&property.value))
        return value->name;
    Invalid(property.name);
}

// Only the exact spellings count: "true" or the number 1 is an error, not a false.
bool AsBoolean(const LayoutProperty& property)
{
    const std::string& name = AsIdentifier(property);
    if (name != "True" && name != "False")
        Invalid(property.name);
    return name == "True";
}

// Looks the property's identifier up in the caller's table and throws for a name that is not in
// it. The result is returned by value, since the callers pass a table that lasts only for the
// call.
template <class Enum>
Enum AsEnum(const LayoutProperty& property, const std::map<std::string, Enum>& names)
{
    const auto found = names.find(AsIdentifier(property));
    if (found == names.end())
        Invalid(property.name);
    return found->second;
}

const std::u16string& AsText(const LayoutProperty& property)
{
    if (const std::u16string* value = std::get_if<std::u16string>(&property.value))
        return *value;
    Invalid(property.name);
}

// Units below 0x80 have the same single byte in ASCII and UTF-8, so each one can be narrowed as it
// is. Any other character is refused rather than replaced.
std::string AsAsciiText(const LayoutProperty& property)
{
    std::string ascii;
    for (const char16_t c : AsText(property))
    {
        if (c >= 0x80)
            Invalid(property.name);
        ascii += static_cast<char>(c);
    }
    return ascii;
}

// Shared by the form's colour, its font colour and the memo's colour. A colour written as a number
// is refused, because AsEnum asks for an identifier.
TColor AsColor(const LayoutProperty& property)
{
    return AsEnum<TColor>(property, {{"clBtnFace", TColor::clBtnFace},
                                     {"clWindow", TColor::clWindow},
                                     {"clWindowText", TColor::clWindowText}});
}

// Joins the members into one bit mask: [akLeft, akTop, akRight] gives 1 | 2 | 4 = 7. A repeated
// member changes nothing, and [] gives 0, with which ClientResized leaves the control where it is.
// The default of left and top holds only when the layout has no Anchors property.
TAnchors AsAnchors(const LayoutProperty& property)
{
    static const std::map<std::string, TAnchorKind> kinds = {
        {"akLeft", akLeft}, {"akTop", akTop}, {"akRight", akRight}, {"akBottom", akBottom}};
    const LayoutSet* members = std::get_if<LayoutSet>(&property.value);
    if (members == nullptr)
        Invalid(property.name);
    TAnchors anchors = 0;
    for (const std::string& member : *members)
    {
        const auto found = kinds.find(member);
        if (found == kinds.end())
            Invalid(property.name);
        anchors |= found->second;
    }
    return anchors;
}

// Goes by the prefix alone, so a property starting with "On" never reaches the setter tables. The
// code that binds events must refuse the names it does not know.
bool IsEvent(const LayoutProperty& property)
{
    return property.name.starts_with("On");
}

// Finds the setter by the property's full dotted name and lets it convert and store the value. An
// unknown name throws, so a misspelt property stops the load instead of being passed over. To
// support another property, add an entry to the table.
void ApplyFormProperty(TForm& form, const LayoutProperty& property)
{
    using Setter = void (*)(TForm&, const LayoutProperty&);
    // Built once, at the first call. The lambdas capture nothing, which is what lets them convert
    // to the plain function pointer type; the form therefore comes in as an argument.
    static const std::map<std::string, Setter> setters = {
        {"Caption", [](TForm& f, const LayoutProperty& p) { f.SetCaption(AsText(p)); }},
        {"BorderStyle",
         [](TForm& f, const LayoutProperty& p)
         {
             f.SetBorderStyle(
                 AsEnum<TFormBorderStyle>(p, {{"bsSizeable", TFormBorderStyle::bsSizeable},
                                              {"bsDialog", TFormBorderStyle::bsDialog}}));
         }},
        {"Position",
         [](TForm& f, const LayoutProperty& p)
         {
             f.SetPosition(AsEnum<TPosition>(p, {{"poDesigned", TPosition::poDesigned},
                                                 {"poDesktopCenter", TPosition::poDesktopCenter}}));
         }},
        {"Color", [](TForm& f, const LayoutProperty& p) { f.SetColor(AsColor(p)); }},
        {"Font.Name", [](TForm& f, const LayoutProperty& p) { f.Font().Name = AsAsciiText(p); }},
        {"Font.Height", [](TForm& f, const LayoutProperty& p) { f.Font().Height = AsInteger(p); }},
        {"Font.Color", [](TForm& f, const LayoutProperty& p) { f.Font().Color = AsColor(p); }},
        {"Font.Charset",
         [](TForm&, const LayoutProperty& p)
         {
             // TFont has no field for a character set, so the one accepted name is checked and
             // nothing is stored.
             if (AsIdentifier(p) != "DEFAULT_CHARSET")
                 Invalid(p.name);
         }},
        {"Font.Style",
         [](TForm&, const LayoutProperty& p)
         {
             // TFont has no style either: only the empty set [] passes, and a set such as [fsBold]
             // is an error.
             const LayoutSet* styles = std::get_if<LayoutSet>(&p.value);
             if (styles == nullptr || !styles->empty())
                 Invalid(p.name);
         }},
        {"OldCreateOrder",
         [](TForm&, const LayoutProperty& p)
         {
             // The creation event always runs after construction has finished.
             if (AsBoolean(p))
                 Invalid(p.name);
         }},
        {"ClientWidth", [](TForm& f, const LayoutProperty& p) { f.SetClientWidth(AsInteger(p)); }},
        {"ClientHeight",
         [](TForm& f, const LayoutProperty& p) { f.SetClientHeight(AsInteger(p)); }},
        {"Left", [](TForm& f, const LayoutProperty& p) { f.SetLeft(AsInteger(p)); }},
        {"Top", [](TForm& f, const LayoutProperty& p) { f.SetTop(AsInteger(p)); }},
        {"PixelsPerInch",
         [](TForm& f, const LayoutProperty& p) { f.SetPixelsPerInch(AsInteger(p)); }},
        {"TextHeight", [](TForm& f, const LayoutProperty& p) { f.SetTextHeight(AsInteger(p)); }},
    };
    const auto found = setters.find(property.name);
    if (found == setters.end())
        throw std::runtime_error("Property " + property.name + " does not exist");
    found->second(form, property);
}

// Works like ApplyFormProperty, with a table for the memo. The place and size may come in any
// order, because SetLeft and SetTop keep the size: Width = 100 and then Left = 8 gives edges 8 and
// 108, the same as the other way round.
void ApplyMemoProperty(TMemo& memo, const LayoutProperty& property)
{
    using Setter = void (*)(TMemo&, const LayoutProperty&);
    static const std::map<std::string, Setter> setters = {
        {"Left", [](TMemo& m, const LayoutProperty& p) { m.SetLeft(AsInteger(p)); }},
        {"Top", [](TMemo& m, const LayoutProperty& p) { m.SetTop(AsInteger(p)); }},
        {"Width", [](TMemo& m, const LayoutProperty& p) { m.SetWidth(AsInteger(p)); }},
        {"Height", [](TMemo& m, const LayoutProperty& p) { m.SetHeight(AsInteger(p)); }},
        {"Anchors", [](TMemo& m, const LayoutProperty& p) { m.SetAnchors(AsAnchors(p)); }},
        {"TabOrder", [](TMemo& m, const LayoutProperty& p) { m.SetTabOrder(AsInteger(p)); }},
        {"TabStop", [](TMemo& m, const LayoutProperty& p) { m.SetTabStop(AsBoolean(p)); }},
        {"Color", [](TMemo& m, const LayoutProperty& p) { m.SetColor(AsColor(p)); }},
        {"BorderStyle",
         [](TMemo& m, const LayoutProperty& p)
         {
             // The memo's BorderStyle has its own enum and names, apart from the form's property
             // of the same name: bsSingle is valid here and an error on the form.
             m.SetBorderStyle(AsEnum<TBorderStyle>(
                 p, {{"bsNone", TBorderStyle::bsNone}, {"bsSingle", TBorderStyle::bsSingle}}));
         }},
        {"ReadOnly", [](TMemo& m, const LayoutProperty& p) { m.SetReadOnly(AsBoolean(p)); }},
        {"WordWrap", [](TMemo& m, const LayoutProperty& p) { m.SetWordWrap(AsBoolean(p)); }},
        {"WantReturns", [](TMemo& m, const LayoutProperty& p) { m.SetWantReturns(AsBoolean(p)); }},
        {"WantTabs", [](TMemo& m, const LayoutProperty& p) { m.SetWantTabs(AsBoolean(p)); }},
        {"HideSelection",
         [](TMemo& m, const LayoutProperty& p) { m.SetHideSelection(AsBoolean(p)); }},
        {"ScrollBars",
         [](TMemo& m, const LayoutProperty& p)
         {
             m.SetScrollBars(AsEnum<TScrollStyle>(p, {{"ssNone", TScrollStyle::ssNone},
                                                      {"ssHorizontal", TScrollStyle::ssHorizontal},
                                                      {"ssVertical", TScrollStyle::ssVertical},
                                                      {"ssBoth", TScrollStyle::ssBoth}}));
         }},
        {"Lines.Strings",
         [](TMemo& m, const LayoutProperty& p)
         {
             const LayoutStrings* lines = std::get_if<LayoutStrings>(&p.value);
             if (lines == nullptr)
                 Invalid(p.name);
             // Adds to whatever the memo already holds, without clearing it first.
             for (const std::u16string& line : *lines)
                 m.Lines().Add(line);
         }},
    };
    const auto found = setters.find(property.name);
    if (found == setters.end())
        throw std::runtime_error("Property " + property.name + " does not exist");
    found->second(memo, property);
}

// OnChange is the one event a memo in a layout may bind. Its value has to be an identifier, the
// name under which the handler is looked up in published.
void BindMemoEvent(TMemo& memo, const LayoutProperty& property, const TPublished& published)
{
    if (property.name != "OnChange")
        throw std::runtime_error("Property " + property.name + " does not exist");
    memo.OnChange = published.MethodNamed(AsIdentifier(property));
}

} // namespace

// Parses the resource, sets the form's own properties, creates the controls in stored order and
// scales the result. An error is thrown to the caller at once, and what was set before it stays
// set. Nothing removes earlier controls, so a second call would add another set of them.
void TForm::LoadLayout(std::string_view resourceName, const TPublished& published)
{
    // The whole text is parsed before the form is touched, so a syntax error anywhere in it
    // changes nothing here.
    const LayoutObject layout = ParseLayout(FindResourceText(resourceName));
    SetName(layout.name);

    for (const LayoutProperty& property : layout.properties)
    {
        if (IsEvent(property))
        {
            if (property.name != "OnCreate")
                throw std::runtime_error("Property " + property.name + " does not exist");
            // Only stored at this point. DoCreate raises it after the constructor has returned,
            // when the derived form is complete.
            OnCreate = published.MethodNamed(AsIdentifier(property));
        }
        else
        {
            ApplyFormProperty(*this, property);
        }
    }

    for (const LayoutObject& child : layout.children)
    {
        if (child.className != "TMemo")
            throw std::runtime_error("Class " + child.className + " not found");
        // The form is both owner and parent. Adopt takes the memo over before its properties are
        // read, so it belongs to the form even if one of them throws. The reference stays valid as
        // more controls are added, since the growing list moves only the pointers.
        TMemo& memo = Adopt(std::make_unique<TMemo>(this, *this));
        memo.SetName(child.name);
        published.Assign(child.name, memo);
        for (const LayoutProperty& property : child.properties)
            if (!IsEvent(property))
                ApplyMemoProperty(memo, property);
        for (const LayoutProperty& property : child.properties)
            if (IsEvent(property))
                BindMemoEvent(memo, property, published);
    }
    // Has to come last: scaling needs the final font, the design text height and the design bounds
    // of the controls. It also sets layoutApplied_, which keeps DoCreate from scaling again.
    ApplyScaledLayout();
}
