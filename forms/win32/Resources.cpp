/*
 * Looks up raw data built into the executable by name, and throws when it is absent.
 */
#include "forms/Resources.h"

#include <stdexcept>
#include <string>
#include <windows.h>

std::string_view FindResourceText(std::string_view name)
{
    const std::string terminated(name);
    HMODULE module = GetModuleHandleW(nullptr);
    HRSRC resource = FindResourceA(module, terminated.c_str(), MAKEINTRESOURCEA(10)); // RT_RCDATA
    HGLOBAL loaded = resource != nullptr ? LoadResource(module, resource) : nullptr;
    if (loaded == nullptr)
        throw std::runtime_error("Resource " + terminated + " not found");
    // The view points into the loaded module: nothing is copied or freed, and it lasts as long as
    // the program.
    return {static_cast<const char*>(LockResource(loaded)), SizeofResource(module, resource)};
}
