#pragma once

// What every control on a form has: its place, its font, its colours and its tab order.

#include "Classes.h"

#include <cstdint>
#include <string>

class TForm;

enum class TColor
{
    clBtnFace,
    clWindow,
    clWindowText,
};

struct TFont
{
    std::string Name = "Tahoma";
    int Height = -11; // negative: the character height in pixels, without internal leading
    TColor Color = TColor::clWindowText;
};

struct TRect
{
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    constexpr int Width() const { return Right - Left; }
    constexpr int Height() const { return Bottom - Top; }
    bool operator==(const TRect&) const = default;
};

enum TAnchorKind : std::uint8_t
{
    akLeft = 1,
    akTop = 2,
    akRight = 4,
    akBottom = 8,
};
using TAnchors = std::uint8_t;

enum class TBorderStyle
{
    bsNone,
    bsSingle,
};

class TControl : public TComponent
{
public:
    TControl(TComponent* Owner, TForm& Parent) : TComponent(Owner), parent_(Parent) {}

    TForm& Parent() const { return parent_; }

    // The bounds as the layout stores them, before scaling.
    const TRect& DesignBounds() const { return designBounds_; }
    void SetLeft(int left) { designBounds_ = MoveTo(left, designBounds_.Top); }
    void SetTop(int top) { designBounds_ = MoveTo(designBounds_.Left, top); }
    void SetWidth(int width) { designBounds_.Right = designBounds_.Left + width; }
    void SetHeight(int height) { designBounds_.Bottom = designBounds_.Top + height; }

    TAnchors Anchors() const { return anchors_; }
    void SetAnchors(TAnchors anchors) { anchors_ = anchors; }
    int TabOrder() const { return tabOrder_; }
    void SetTabOrder(int tabOrder) { tabOrder_ = tabOrder; }

    // The place on the parent in pixels, once the layout has been scaled.
    const TRect& Bounds() const { return bounds_; }
    void SetBounds(const TRect& bounds)
    {
        bounds_ = bounds;
        BoundsChanged();
    }

    virtual void SetFocus() = 0;
    virtual bool Focused() const = 0;

protected:
    virtual void BoundsChanged() = 0;

private:
    TRect MoveTo(int left, int top) const
    {
        return {left, top, left + designBounds_.Width(), top + designBounds_.Height()};
    }

    TForm& parent_;
    TRect designBounds_;
    TRect bounds_;
    TAnchors anchors_ = akLeft | akTop;
    int tabOrder_ = 0;
};
