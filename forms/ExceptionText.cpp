/*
 * Puts an exception and the program's path into words for the user. An exception_ptr hides the
 * type it holds, so the helpers rethrow it inside a try block and let the catch clauses tell the
 * types apart. The pointer passed in must not be null, since rethrowing a null one is undefined.
 */
#include "ExceptionText.h"

#include "Classes.h"
#include "Platform.h"

#include <new>

namespace
{

std::string OwnMessage(const std::exception_ptr& exception)
{
    try
    {
        std::rethrow_exception(exception);
    }
    catch (const std::bad_alloc&)
    {
        return "Out of memory";
    }
    catch (const std::exception& error)
    {
        return error.what();
    }
    catch (...)
    {
        return "Unknown exception";
    }
}

// Null ends the loop in ExceptionMessage, whether the exception has no nested part or its nested
// pointer is itself null.
std::exception_ptr Nested(const std::exception_ptr& exception)
{
    try
    {
        std::rethrow_exception(exception);
    }
    catch (const std::nested_exception& nested)
    {
        return nested.nested_ptr();
    }
    catch (...)
    {
        return nullptr;
    }
}

} // namespace

std::string ExceptionMessage(const std::exception_ptr& exception)
{
    std::exception_ptr innermost = exception;
    while (std::exception_ptr inner = Nested(innermost))
        innermost = inner;

    std::string message = OwnMessage(innermost);
    if (message.empty())
        message = OwnMessage(exception);
    // The cast keeps UTF-8 bytes from 0x80 up above the full stop where char is signed.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        message += '.';
    return message;
}

std::string ApplicationTitle(std::string_view executablePath)
{
    const std::size_t folderEnd = executablePath.find_last_of("/\\");
    std::string_view name =
        folderEnd == std::string_view::npos ? executablePath : executablePath.substr(folderEnd + 1);
    name = name.substr(0, name.find('.'));
    if (name.empty())
        return {};

    // The first character stays as it is, all of its bytes.
    std::size_t firstEnd = 1;
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so "É" (C3 89) moves firstEnd to 2.
    while (firstEnd < name.size() && (static_cast<unsigned char>(name[firstEnd]) & 0xC0) == 0x80)
        ++firstEnd;
    return std::string(name.substr(0, firstEnd)) + Platform::LowerCase(name.substr(firstEnd));
}

bool IsAbort(const std::exception_ptr& exception)
{
    try
    {
        std::rethrow_exception(exception);
    }
    catch (const EAbort&)
    {
        return true;
    }
    catch (...)
    {
        return false;
    }
}
