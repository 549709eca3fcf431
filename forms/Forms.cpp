#include "Forms.h"

#include "ExceptionText.h"
#include "Geometry.h"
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
    if (OnCreate)
        Application->Dispatch(OnCreate, this);
}

void TForm::ApplyScaledLayout()
{
    const int textHeight = ApplyFont();
    SetClientSize(ScaleValue(designClientWidth_, textHeight, designTextHeight_),
                  ScaleValue(designClientHeight_, textHeight, designTextHeight_));
    for (TControl* control : controls_)
        control->SetBounds(ScaleRect(control->DesignBounds(), textHeight, designTextHeight_));
}

void TApplication::Dispatch(const TNotifyEvent& handler, TObject* Sender)
{
    try
    {
        handler(Sender);
    }
    catch (...)
    {
        HandleException(Sender);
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
