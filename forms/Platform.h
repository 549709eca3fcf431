#pragma once

// What the portable part of the form layer asks of the backend beyond its classes' natives.

#include <string>

namespace Platform
{

// The full path of the running executable, UTF-8.
std::string ExecutablePath();

// A modal message box with an error icon and OK; texts are UTF-8.
void ShowErrorMessage(const std::string& title, const std::string& message);

} // namespace Platform
