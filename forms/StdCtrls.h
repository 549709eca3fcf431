#pragma once

// The multi-line text box.

#include "Controls.h"
#include "conversion/HexEscape.h"
#include "text/TextBox.h"

#include <exception>
#include <string>
#include <string_view>

class TMemo;

enum class TScrollStyle
{
    ssNone,
    ssHorizontal,
    ssVertical,
    ssBoth,
};

// The memo's text seen as lines; each added line ends with CR LF.
class TStrings
{
public:
    explicit TStrings(TMemo& memo) : memo_(memo) {}
    void Add(std::u16string_view line);

private:
    TMemo& memo_;
};

class TMemo : public TControl
{
public:
    TMemo(TComponent* Owner, TForm& Parent);
    ~TMemo() override;

    TStrings& Lines() { return lines_; }

    // The whole text exactly as the box holds it, line breaks as they stand: the box's own,
    // not a copy of megabytes, until the text next changes.
    const std::u16string& Text() const;
    // Leaves the box untouched, selection and scroll position included, when the text is equal.
    void SetText(std::u16string text);
    // The same for escapes, which are written straight into the box's own memory, each block
    // compared with what the box shows while it is still in the cache.
    void SetText(const HexEscapes& escapes);

    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly);
    TScrollStyle ScrollBars() const { return scrollBars_; }
    void SetScrollBars(TScrollStyle scrollBars);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool wordWrap);
    bool WantReturns() const { return wantReturns_; }
    void SetWantReturns(bool wantReturns);
    bool WantTabs() const { return wantTabs_; }
    void SetWantTabs(bool wantTabs);
    bool HideSelection() const { return hideSelection_; }
    void SetHideSelection(bool hideSelection);
    bool TabStop() const { return tabStop_; }
    void SetTabStop(bool tabStop);
    TColor Color() const { return color_; }
    void SetColor(TColor color);
    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle borderStyle);

    // The selection in UTF-16 code units from the start of the text.
    int SelStart() const;
    int SelLength() const;
    void SetSelection(int start, int length);

    void SetFocus() override;
    bool Focused() const override;

    TNotifyEvent OnChange;

    // Called by the platform after every change of the text; runs OnChange.
    void Change();
    // Called instead after a change that goes in whole or not at all (text from elsewhere):
    // false when OnChange failed. The platform then takes the change back, so that both boxes
    // hold what they held, and calls ChangeTakenBack, which reports the failure.
    bool ChangeWhole();
    void ChangeTakenBack();
    // While it lives, the platform's news of a change that ChangeWhole has run already (the
    // parent's EN_CHANGE) does not run OnChange again.
    class ChangeRunAlready
    {
    public:
        explicit ChangeRunAlready(TMemo& memo) : memo_(memo) { memo_.changeRun_ = true; }
        ~ChangeRunAlready() { memo_.changeRun_ = false; }
        ChangeRunAlready(const ChangeRunAlready&) = delete;
        ChangeRunAlready& operator=(const ChangeRunAlready&) = delete;

    private:
        TMemo& memo_;
    };

    struct Native;
    Native& NativeControl() const { return *native_; }

protected:
    void BoundsChanged() override;

private:
    friend class TStrings;
    // Adds text at the end, where the caret then stands; not undoable.
    void Append(std::u16string_view text);
    // The memo's text box, and its settings put into effect by the backend.
    TextBox& Box() const;
    void Apply();

    TStrings lines_{*this};
    // What OnChange threw at a change taken back, until it is reported.
    std::exception_ptr failedChange_;
    bool changeRun_ = false;
    bool readOnly_ = false;
    TScrollStyle scrollBars_ = TScrollStyle::ssNone;
    bool wordWrap_ = true;
    bool wantReturns_ = true;
    bool wantTabs_ = false;
    bool hideSelection_ = true;
    bool tabStop_ = true;
    TColor color_ = TColor::clWindow;
    TBorderStyle borderStyle_ = TBorderStyle::bsSingle;
    std::unique_ptr<Native> native_;
};
