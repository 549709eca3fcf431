#pragma once

// What the portable part of the form layer asks of the backend beyond its classes' natives.

#include <string>
#include <string_view>

namespace Platform
{

// The full path of the running executable, UTF-8.
std::string ExecutablePath();

// The text in lower case by the platform's own rules, which know every script's letters.
// UTF-8 in and out.
std::string LowerCase(std::string_view utf8);

// A modal message box with an error icon and OK; texts are UTF-8.
void ShowErrorMessage(const std::string& title, const std::string& message);

} // namespace Platform
