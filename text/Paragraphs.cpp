#include "Paragraphs.h"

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
    const std::size_t next = NextStart(index);
    return End(next);
}
