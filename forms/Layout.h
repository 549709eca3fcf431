#pragma once

// The stored layout of a form: a text description of the form's properties and of the
// controls on it, in the order they are created.
//
//   object Form1: TForm1
//     Caption = 'Kelvorn'
//     Anchors = [akLeft, akTop]
//     Lines.Strings = (
//       #20320#22909)
//     OnCreate = FormCreate
//     object Memo1: TMemo
//       ...
//     end
//   end
//
// Quoted text is ASCII ('' stands for a quote); other characters are written as #code, a
// UTF-16 code unit in decimal, and pieces may be joined with +.

#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct LayoutIdentifier
{
    std::string name;
    bool operator==(const LayoutIdentifier&) const = default;
};
using LayoutSet = std::vector<std::string>;
using LayoutStrings = std::vector<std::u16string>;
using LayoutValue =
    std::variant<long long, std::u16string, LayoutIdentifier, LayoutSet, LayoutStrings>;

struct LayoutProperty
{
    std::string name;
    LayoutValue value;
};

struct LayoutObject
{
    std::string name;
    std::string className;
    std::vector<LayoutProperty> properties;
    std::vector<LayoutObject> children;
};

// Throws std::runtime_error, naming the line, when the text is not a layout.
LayoutObject ParseLayout(std::string_view text);
