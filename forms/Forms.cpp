#include "Forms.h"

#include "ExceptionText.h"
#include "Geometry.h"
#include "LargeBlocks.h"
#include "Platform.h"

#include <algorithm>

namespace
{

TApplication& TheApplication()
{
    static TApplication application;
    return application;
}

} // namespace

TApplication::TApplication() : TComponent(nullptr) {}

TApplication::~TApplication() = default;

TApplication* Application = &TheApplication();

void TForm::DoCreate()
{
    // A form built in code rather than from a stored layout takes its size and font here.
    if (!layoutApplied_)
        ApplyScaledLayout();
    if (OnCreate)
        Application->Dispatch(OnCreate, this);
}

// The measured text height against the design one gives the ratio: with 16 against 13, a client
// width of 320 becomes (5120 + 6) / 13 = 394. Each run starts from the design bounds, so rounding
// errors do not add up.
void TForm::ApplyScaledLayout()
{
    layoutApplied_ = true;
    const int textHeight = ApplyFont();
    scaledClient_ = {0, 0, ScaleValue(designClientWidth_, textHeight, designTextHeight_),
                     ScaleValue(designClientHeight_, textHeight, designTextHeight_)};
    SetClientSize(scaledClient_.Width(), scaledClient_.Height());
    for (TControl* control : controls_)
        control->SetBounds(ScaleRect(control->DesignBounds(), textHeight, designTextHeight_));
}

void TForm::DensityChanged()
{
    if (layoutApplied_)
        ApplyScaledLayout();
}

void TForm::ClientResized(int width, int height)
{
    const int dx = width - scaledClient_.Width();
    const int dy = height - scaledClient_.Height();
    if (dx == 0 && dy == 0)
        return;
    scaledClient_ = {0, 0, width, height};
    for (TControl* control : controls_)
    {
        TRect bounds = control->Bounds();
        const TAnchors anchors = control->Anchors();
        // With dx = 10, a control anchored left and right grows by 10, one anchored only right
        // moves by 10, and one without akRight keeps its horizontal place.
        if (anchors & akRight)
        {
            bounds.Right += dx;
            if (!(anchors & akLeft))
                bounds.Left += dx;
        }
        if (anchors & akBottom)
        {
            bounds.Bottom += dy;
            if (!(anchors & akTop))
                bounds.Top += dy;
        }
        control->SetBounds(bounds);
    }
}

// Once the outermost handler has returned, the event has been handled: memory kept for what it
// did not ask for goes back to the system.
class TApplication::HandlerScope
{
public:
    explicit HandlerScope(TApplication& application) : application_(application)
    {
        ++application_.dispatching_;
    }
    ~HandlerScope()
    {
        if (--application_.dispatching_ == 0)
            GiveBackUnaskedBlocks();
    }
    HandlerScope(const HandlerScope&) = delete;
    HandlerScope& operator=(const HandlerScope&) = delete;

private:
    TApplication& application_;
};

void TApplication::Dispatch(const TNotifyEvent& handler, TObject* Sender)
{
    const HandlerScope scope(*this);
    try
    {
        handler(Sender);
    }
    catch (...)
    {
        HandleException(Sender);
    }
}

std::exception_ptr TApplication::Attempt(const TNotifyEvent& handler, TObject* Sender)
{
    const HandlerScope scope(*this);
    try
    {
        handler(Sender);
        return nullptr;
    }
    catch (...)
    {
        return std::current_exception();
    }
}

void TApplication::HandleException(TObject*)
{
    const std::exception_ptr exception = std::current_exception();
    if (IsAbort(exception))
        return;
    // Whatever goes wrong while reporting must not leave the handler either.
    try
    {
        Platform::ShowErrorMessage(Title(), ExceptionMessage(exception));
    }
    catch (...)
    {
    }
}

std::string TApplication::Title() const
{
    return ApplicationTitle(Platform::ExecutablePath());
}
