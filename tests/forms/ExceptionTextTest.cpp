/*
 * Checks how a caught exception becomes the message shown, which exception counts as silent, and
 * how a program's path becomes its title. Error and Wrapping build the exception pointers, alone
 * or nested, that the message tables pass to ExceptionMessage. Expected texts are UTF-8 bytes.
 */
#include "forms/ExceptionText.h"

#include "forms/Classes.h"

#include <gtest/gtest.h>
#include <new>
#include <stdexcept>

namespace
{

// An exception of the given message, thrown and caught, as the application object meets it.
std::exception_ptr Error(const char* message)
{
    return std::make_exception_ptr(std::runtime_error(message));
}

// outer thrown while inner was being handled, carrying it.
std::exception_ptr Wrapping(const char* outer, const std::exception_ptr& inner)
{
    try
    {
        // Rethrowing makes inner the exception being handled, which is the one throw_with_nested
        // stores in the new exception.
        std::rethrow_exception(inner);
    }
    catch (...)
    {
        try
        {
            std::throw_with_nested(std::runtime_error(outer));
        }
        catch (...)
        {
            // Inside this handler the current exception is outer, with inner nested in it. Calls
            // can therefore be nested to build longer chains.
            return std::current_exception();
        }
    }
}

struct MessageCase
{
    const char* what;
    std::exception_ptr exception;
    std::string expected;
};

TEST(ExceptionMessage, EndsWithAFullStopOnlyAfterCharactersThatSortAboveIt)
{
    // The full stop is 0x2E. A hyphen, 0x2D, sorts just below it and gets none added, while a
    // slash, 0x2F, sorts just above and does. The Chinese text ends in byte 0xA5, which must count
    // as above although it is negative as a signed char.
    const MessageCase cases[] = {
        {"a letter", Error("Disk full"), "Disk full."},
        {"a full stop already", Error("Disk full."), "Disk full."},
        {"an exclamation mark sorts below", Error("Done!"), "Done!"},
        {"a closing parenthesis sorts below", Error("Failed (twice)"), "Failed (twice)"},
        {"a hyphen sorts below", Error("value -"), "value -"},
        {"a slash sorts above", Error("folder /"), "folder /."},
        {"a digit sorts above", Error("error 5"), "error 5."},
        {"a question mark sorts above", Error("Why?"), "Why?."},
        {"a Chinese character", Error("\xE5\xA4\xB1\xE8\xB4\xA5"), "\xE5\xA4\xB1\xE8\xB4\xA5."},
        {"an empty message stays empty", Error(""), ""},
        {"running out of memory", std::make_exception_ptr(std::bad_alloc()), "Out of memory."},
        {"not a standard exception", std::make_exception_ptr(42), "Unknown exception."},
    };
    for (const MessageCase& c : cases)
        EXPECT_EQ(ExceptionMessage(c.exception), c.expected) << c.what;
}

TEST(ExceptionMessage, TellsTheInnermostCauseWhereItHasAMessage)
{
    // When the innermost message is empty, the outermost one is expected, not the nearest: the
    // middle "Cannot load the layout" is passed over.
    const MessageCase cases[] = {
        {"one cause", Wrapping("Cannot load the layout", Error("Line 3: bad value")),
         "Line 3: bad value."},
        {"a cause of a cause",
         Wrapping("Cannot create the window", Wrapping("Cannot load the layout", Error("Line 3"))),
         "Line 3."},
        {"a cause without a message of its own",
         Wrapping("Cannot create the window", Wrapping("Cannot load the layout", Error(""))),
         "Cannot create the window."},
        {"running out of memory underneath",
         Wrapping("Cannot create the window", std::make_exception_ptr(std::bad_alloc())),
         "Out of memory."},
    };
    for (const MessageCase& c : cases)
        EXPECT_EQ(ExceptionMessage(c.exception), c.expected) << c.what;
}

// The type decides, not the wording: a runtime_error that speaks of aborting is still reported as
// not silent.
TEST(IsAbort, IsTrueOnlyForTheSilentException)
{
    EXPECT_TRUE(IsAbort(std::make_exception_ptr(EAbort())));
    EXPECT_FALSE(IsAbort(Error("Operation aborted")));
    EXPECT_FALSE(IsAbort(std::make_exception_ptr(42)));
}

TEST(ApplicationTitle, IsTheFileNameUpToItsFirstFullStopInLowerCaseAfterItsFirstCharacter)
{
    // Both kinds of slash end a folder, and a full stop in a folder name does not cut the title.
    // The first character keeps its case, even when it takes several bytes, so É stays while COLE
    // becomes cole. Names that start with a full stop, and paths that end in a slash, give an
    // empty title. Some literals are split because a hex escape would otherwise swallow a
    // following letter such as C or A.
    const struct
    {
        const char* path;
        const char* expected;
    } cases[] = {
        {"C:\\Tools\\KELVORN.EXE", "Kelvorn"},
        {"/usr/local/bin/kelvorn", "kelvorn"},
        {"C:/Mixed\\slashes/Kelvorn.exe", "Kelvorn"},
        {"/opt/tools.d/KELVORN", "Kelvorn"},
        {"Kelvorn.Beta.exe", "Kelvorn"},
        {"kELVORN.exe", "kelvorn"},
        {"D:\\\xC3\x89"
         "COLE.EXE",
         "\xC3\x89"
         "cole"},
        {"KELVORN\xC3\x84.exe", "Kelvorn\xC3\xA4"},
        {"\xD0\x9F\xD0\xA0\xD0\x98\xD0\x92\xD0\x95\xD0\xA2.exe",      // ПРИВЕТ
         "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"},         // Привет
        {"\xCE\x91\xCE\x92\xCE\x93.exe", "\xCE\x91\xCE\xB2\xCE\xB3"}, // ΑΒΓ: Αβγ
        {"\xE4\xBD\xA0\xE5\xA5\xBD"
         "ABC.exe",
         "\xE4\xBD\xA0\xE5\xA5\xBD"
         "abc"}, // 你好ABC
        {"C:\\Tools\\.hidden", ""},
        {"C:\\Tools\\", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ApplicationTitle(c.path), c.expected) << c.path;
}

} // namespace
