#include "Forms.h"
#include "StdCtrls.h"

#include <utility>

void TStrings::Add(std::u16string_view line)
{
    const std::u16string text = memo_.Text();
    std::u16string added;
    if (!text.empty() && text.back() != u'\n' && text.back() != u'\r')
        added = u"\r\n";
    added += line;
    added += u"\r\n";
    memo_.Append(added);
}

void TMemo::Change()
{
    if (OnChange)
        Application->Dispatch(OnChange, this);
}

bool TMemo::ChangeWhole()
{
    if (!OnChange)
        return true;
    try
    {
        OnChange(this);
        return true;
    }
    catch (...)
    {
        failedChange_ = std::current_exception();
        return false;
    }
}

void TMemo::ChangeTakenBack()
{
    const std::exception_ptr failure = std::exchange(failedChange_, nullptr);
    if (failure)
        Application->Dispatch([&](TObject*) { std::rethrow_exception(failure); }, this);
}
