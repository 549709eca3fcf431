/*
 * Parses the text of a stored layout by recursive descent into a tree of LayoutObject. Document
 * reads one root object and refuses anything but blanks after it; Object reads properties and
 * calls itself for nested objects until it meets "end". The reading methods share position_, which
 * moves forward except for one step back in Object. An error goes through Fail, which throws, so
 * no partial tree is returned.
 */
#include "Layout.h"

#include <cctype>
#include <stdexcept>

namespace
{

class LayoutParser
{
public:
    explicit LayoutParser(std::string_view text) : text_(text) {}

    LayoutObject Document()
    {
        LayoutObject root = Object();
        SkipSpace();
        if (position_ != text_.size())
            Fail("text after the last end");
        return root;
    }

private:
    LayoutObject Object()
    {
        ExpectWord("object");
        LayoutObject object;
        object.name = Identifier();
        Expect(':');
        object.className = Identifier();
        for (;;)
        {
            const std::string word = Identifier();
            if (word == "end")
                return object;
            if (word == "object")
            {
                // Identifier leaves position_ right behind the word, so going back by its length
                // lets the nested call read "object" again through ExpectWord.
                position_ -= word.size();
                object.children.push_back(Object());
                continue;
            }
            // Identifier stops at a full stop, so a name such as Font.Height is put together here
            // from its parts.
            std::string name = word;
            while (Peek() == '.')
            {
                ++position_;
                name += '.' + Identifier();
            }
            Expect('=');
            object.properties.push_back({std::move(name), Value()});
        }
    }

    LayoutValue Value()
    {
        // At the end of the text Peek gives '\0', which matches no case below, and Identifier then
        // fails with "a name expected".
        const char next = Peek();
        if (next == '-' || std::isdigit(static_cast<unsigned char>(next)))
            return Integer();
        if (next == '\'' || next == '#')
            return String();
        if (next == '[')
            return Set();
        if (next == '(')
            return Strings();
        return LayoutIdentifier{Identifier()};
    }

    long long Integer()
    {
        SkipSpace();
        const bool negative = Take('-');
        if (!std::isdigit(static_cast<unsigned char>(Peek())))
            Fail("a number expected");
        long long value = 0;
        while (position_ < text_.size() &&
               std::isdigit(static_cast<unsigned char>(text_[position_])))
        {
            value = value * 10 + (text_[position_++] - '0');
            // Testing after each digit stops the number long before a long long could overflow.
            // The limit applies before the sign, so the range is -2147483647 to 2147483647.
            if (value > 0x7FFFFFFF)
                Fail("number too large");
        }
        return negative ? -value : value;
    }

    std::u16string String()
    {
        std::u16string value;
        do
        {
            SkipSpace();
            // Each side of a '+' needs at least one piece: 'A'#66+'C' gives ABC, while 'A'+ with
            // nothing behind it fails.
            bool any = false;
            for (;;)
            {
                if (Take('#'))
                {
                    const long long code = Integer();
                    // One code is one UTF-16 unit, so a character above U+FFFF takes two: U+1F600
                    // is written #55357#56832. Integer accepts a minus sign, hence the test for
                    // negative codes.
                    if (code < 0 || code > 0xFFFF)
                        Fail("character code out of range");
                    value += static_cast<char16_t>(code);
                }
                else if (position_ < text_.size() && text_[position_] == '\'')
                {
                    value += Quoted();
                }
                else
                {
                    break;
                }
                any = true;
            }
            if (!any)
                Fail("text expected");
        } while (Take('+'));
        return value;
    }

    // Expects position_ on the opening quote and leaves it behind the closing one.
    std::u16string Quoted()
    {
        ++position_;
        std::u16string value;
        for (;;)
        {
            if (position_ >= text_.size() || text_[position_] == '\n')
                Fail("unterminated text");
            const unsigned char c = static_cast<unsigned char>(text_[position_++]);
            if (c == '\'')
            {
                // A second quote directly behind the first is skipped and one quote falls through
                // to be appended, so 'it''s' gives it's. A single quote ends the text.
                if (position_ < text_.size() && text_[position_] == '\'')
                    ++position_;
                else
                    return value;
            }
            if (c >= 0x80)
                Fail("quoted text must be ASCII; write other characters as #code");
            value += static_cast<char16_t>(c);
        }
    }

    LayoutSet Set()
    {
        Expect('[');
        LayoutSet members;
        // The empty set is taken first because Identifier would fail on the bracket.
        if (Take(']'))
            return members;
        do
            members.push_back(Identifier());
        while (Take(','));
        Expect(']');
        return members;
    }

    LayoutStrings Strings()
    {
        Expect('(');
        LayoutStrings items;
        while (!Take(')'))
            items.push_back(String());
        return items;
    }

    std::string Identifier()
    {
        SkipSpace();
        const std::size_t start = position_;
        while (
            position_ < text_.size() &&
            (std::isalnum(static_cast<unsigned char>(text_[position_])) || text_[position_] == '_'))
            ++position_;
        if (start == position_)
            Fail("a name expected");
        return std::string(text_.substr(start, position_ - start));
    }

    void ExpectWord(std::string_view word)
    {
        if (Identifier() != word)
            Fail(std::string(word) + " expected");
    }

    void Expect(char c)
    {
        if (!Take(c))
            Fail(std::string("'") + c + "' expected");
    }

    bool Take(char c)
    {
        if (Peek() != c)
            return false;
        ++position_;
        return true;
    }

    char Peek()
    {
        SkipSpace();
        return position_ < text_.size() ? text_[position_] : '\0';
    }

    void SkipSpace()
    {
        while (position_ < text_.size() &&
               std::isspace(static_cast<unsigned char>(text_[position_])))
            ++position_;
    }

    // The line is counted only when an error occurs, from the line breaks before position_. Blanks
    // already skipped count too, so the line named is the one where reading stopped.
    [[noreturn]] void Fail(const std::string& what) const
    {
        std::size_t line = 1;
        for (std::size_t i = 0; i < position_ && i < text_.size(); ++i)
            line += text_[i] == '\n';
        throw std::runtime_error("Layout line " + std::to_string(line) + ": " + what);
    }

    std::string_view text_;
    std::size_t position_ = 0;
};

} // namespace

// The tree holds its own copies of all names and texts, so the text has to live only until this
// returns.
LayoutObject ParseLayout(std::string_view text)
{
    return LayoutParser(text).Document();
}
