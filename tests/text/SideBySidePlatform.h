#pragma once

// The platform a text box is tested on without a window: its characters set side by side,
// nothing drawn, nothing told, no clipboard. A test's own platform derives from it and keeps
// what the test reads.

#include "text/RowsSideBySide.h"
#include "text/TextBoxPlatform.h"

class SideBySidePlatform : public TextBoxPlatform
{
public:
    // The box's layout, once the box that the platform serves is made.
    explicit SideBySidePlatform(const TextLayout*& layout) : layout_(layout) {}

    int XOf(std::size_t, TextPosition place) const override { return Rows().XOf(place); }
    TextPosition PlaceAt(std::size_t row, int x) const override { return Rows().PlaceAt(row, x); }
    std::size_t CharacterAt(std::size_t row, int x) const override
    {
        return Rows().CharacterAt(row, x);
    }
    Extent CharacterExtent(std::size_t, std::size_t index) const override
    {
        return Rows().CharacterExtent(index);
    }
    VisualStep StepVisually(TextPosition, bool right) const override { return {{}, right}; }
    bool RunsRightToLeft(std::size_t) const override { return false; }
    int ComposedCursorX(TextPosition caret, const Composition& composition) const override
    {
        return Rows().ComposedCursorX(caret, composition);
    }
    void Redraw() override {}
    void ViewChanged() override {}
    void SelectionMoved() override {}
    void TextChanged() override {}
    bool TextChangedWhole() override { return true; }
    void ChangeTakenBack() override {}
    void Tell(const AccessibleNews&) override {}
    void LimitReached() override {}
    void PutOnClipboard(Clipboard, std::u16string_view) override {}
    void RequestClipboardText(Clipboard, PasteTarget) override {}

protected:
    ~SideBySidePlatform() = default;
    const TextLayout& Layout() const { return *layout_; }

private:
    RowsSideBySide Rows() const { return RowsSideBySide(*layout_); }

    const TextLayout*& layout_;
};
