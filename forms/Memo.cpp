/*
 * Adds lines at the memo's end, first closing an unfinished last line, and runs OnChange through
 * the application's dispatcher.
 */
#include "Forms.h"
#include "StdCtrls.h"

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
