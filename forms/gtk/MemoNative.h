#pragma once

#include "forms/StdCtrls.h"
#include "text/TextSource.h"

#include <gtk/gtk.h>
#include <memory>
#include <string>

// What a memo shows its text in: our own text view, which stays fast on any length, or the
// stock text view where the memo does not wrap.
class MemoView
{
public:
    virtual ~MemoView() = default;

    virtual GtkWidget* Widget() const = 0;
    virtual const std::u16string& Text() const = 0;
    // Leaves the view untouched, selection and scroll position included, when text is equal.
    virtual void SetText(std::u16string text) = 0;
    virtual void SetText(const TextSource& text) = 0;
    // Adds text at the end, where the caret then stands; not undoable.
    virtual void Append(std::u16string_view text) = 0;
    // In UTF-16 code units from the start of the text.
    virtual int SelStart() const = 0;
    virtual int SelLength() const = 0;
    virtual void SetSelection(int start, int length) = 0;
    virtual void SetWordWrap(bool wordWrap) = 0;
    virtual void SetWantTabs(bool wantTabs) = 0;
    virtual void SetHideSelection(bool hideSelection) = 0;
};

std::unique_ptr<MemoView> NewTextView(TMemo& owner, bool editable);

// A memo is its view in a scrolled window with a sunken frame.
struct TMemo::Native
{
    explicit Native(TMemo& owner);
    ~Native();
    Native(const Native&) = delete;
    Native& operator=(const Native&) = delete;

    // The view, made when first needed: by then the stored layout has said which kind.
    MemoView& View();
    // Puts the view that the memo's settings call for in place, keeping the text and the
    // selection.
    void ChooseView();

    TMemo& owner;
    GtkWidget* scrolled;
    std::unique_ptr<MemoView> view;
    bool viewReadOnly = true;
};
