/*
 * The row breaks that LineBreaks finds are joined here into paragraphs: Start and End walk on over
 * each U+2028, and the other moves are built from these two.
 */
#include "Paragraphs.h"

std::size_t Paragraphs::Start(std::size_t index) const
{
    std::size_t start = breaks_.LineStart(text_, index);
    while (start > 0 && text_[start - 1] == u'\u2028')
        start = breaks_.LineStart(text_, start - 1);
    return start;
}

std::size_t Paragraphs::End(std::size_t index) const
{
    std::size_t end = breaks_.LineEnd(text_, index);
    while (end < text_.size() && text_[end] == u'\u2028')
        end = breaks_.LineEnd(text_, end + 1);
    return end;
}

std::size_t Paragraphs::NextStart(std::size_t index) const
{
    const std::size_t end = End(index);
    return end == text_.size() ? end : end + breaks_.LengthAt(text_, end);
}

std::size_t Paragraphs::PreviousStart(std::size_t index) const
{
    return index == 0 ? 0 : Start(index - 1);
}

std::size_t Paragraphs::ForwardToEnd(std::size_t index) const
{
    if (!EndsAt(index))
        return End(index);
    if (index == text_.size())
        return index;
    // With a, LF, LF, b and index 1, next is 2, where a break starts, so End(2) is 2: the empty
    // paragraph is a stop.
    const std::size_t next = NextStart(index);
    return End(next);
}
