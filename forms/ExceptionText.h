#pragma once

// How an exception that leaves a handler is put into words for the user.

#include <exception>
#include <string>
#include <string_view>

// The message of the innermost nested exception where it has one, else of the exception itself,
// with a full stop appended when the last character sorts above the full stop. UTF-8.
std::string ExceptionMessage(const std::exception_ptr& exception);

// The executable's file name without its folder, cut at its first full stop, with every
// character after the first in lower case, whatever its script: "C:\Tools\KELVORN.EXE" gives
// "Kelvorn", "ÉCOLE.EXE" "École". UTF-8.
std::string ApplicationTitle(std::string_view executablePath);

// Whether the exception is one that ends an operation silently.
bool IsAbort(const std::exception_ptr& exception);
