#pragma once

// Top-level windows and the application object that runs them.

#include "Controls.h"
#include "Published.h"

#include <exception>
#include <string>
#include <string_view>

enum class TFormBorderStyle
{
    bsSizeable,
    bsDialog, // fixed size, title bar with the system menu and Close only, no icon
};

enum class TPosition
{
    poDesigned,
    poDesktopCenter, // centred on the rectangle spanning all monitors, once, at first show
};

enum class TWindowState
{
    wsNormal,
    wsMinimized, // shown minimised, without taking the focus
    wsMaximized,
};

class TForm : public TComponent
{
public:
    explicit TForm(TComponent* Owner);
    ~TForm() override;

    // Constructs a form and then raises OnCreate, once the derived constructor has finished.
    template <class T> static std::unique_ptr<T> Create(TComponent* Owner)
    {
        auto form = std::make_unique<T>(Owner);
        form->DoCreate();
        return form;
    }

    const std::u16string& Caption() const { return caption_; }
    void SetCaption(std::u16string caption);
    TFormBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TFormBorderStyle borderStyle) { borderStyle_ = borderStyle; }
    TPosition Position() const { return position_; }
    void SetPosition(TPosition position) { position_ = position; }
    TColor Color() const { return color_; }
    void SetColor(TColor color) { color_ = color; }
    TWindowState WindowState() const { return windowState_; }
    // Takes effect when the form is shown.
    void SetWindowState(TWindowState windowState) { windowState_ = windowState; }
    TFont& Font() { return font_; }
    const TFont& Font() const { return font_; }
    void SetClientWidth(int width) { designClientWidth_ = width; }
    void SetClientHeight(int height) { designClientHeight_ = height; }
    void SetLeft(int left) { designLeft_ = left; }
    void SetTop(int top) { designTop_ = top; }
    void SetPixelsPerInch(int pixelsPerInch) { designPixelsPerInch_ = pixelsPerInch; }
    void SetTextHeight(int textHeight) { designTextHeight_ = textHeight; }

    const std::vector<TControl*>& Controls() const { return controls_; }
    void InsertControl(TControl& control) { controls_.push_back(&control); }

    void Show();
    void Close();
    // Moves and sizes the controls by their anchors when the client area takes a new size.
    void ClientResized(int width, int height);
    // Called by the platform when the screen's density changes at run time: the font and the
    // layout are scaled anew.
    void DensityChanged();

    TNotifyEvent OnCreate;

    struct Native;
    Native& NativeWindow() const { return *native_; }

protected:
    // Reads the stored layout named resourceName and binds its names to published.
    void LoadLayout(std::string_view resourceName, const TPublished& published);

private:
    void DoCreate();
    void ApplyScaledLayout();
    // Gives the window and its controls the form's font and colour, and returns the height of
    // "0" in that font, its height scaled by the screen's density.
    int ApplyFont();
    void SetClientSize(int width, int height);

    std::u16string caption_;
    TFormBorderStyle borderStyle_ = TFormBorderStyle::bsSizeable;
    TPosition position_ = TPosition::poDesigned;
    TColor color_ = TColor::clBtnFace;
    TWindowState windowState_ = TWindowState::wsNormal;
    TFont font_;
    int designClientWidth_ = 320;
    int designClientHeight_ = 240;
    int designLeft_ = 0;
    int designTop_ = 0;
    int designPixelsPerInch_ = 96;
    int designTextHeight_ = 13;
    bool layoutApplied_ = false;
    std::vector<TControl*> controls_;
    TRect scaledClient_;
    std::unique_ptr<Native> native_;
};

class TApplication : public TComponent
{
public:
    TApplication();
    ~TApplication() override;

    void Initialize();
    bool MainFormOnTaskBar = false;

    // Creates a form owned by the application; the first one created is the main form.
    template <class T> void CreateForm(T*& reference)
    {
        reference = &Adopt(TForm::Create<T>(this));
        if (mainForm_ == nullptr)
            mainForm_ = reference;
    }

    // Shows the main form and dispatches events until it is closed.
    void Run();
    // Dispatches the events that are waiting, then returns.
    void ProcessMessages();

    // Reports the exception being handled to the user; called inside a catch block.
    void HandleException(TObject* Sender);
    // Runs a handler for the platform: what it throws is reported, never passed on.
    void Dispatch(const TNotifyEvent& handler, TObject* Sender);
    // Runs a handler as Dispatch does, but hands back what it throws, unreported: the caller
    // decides whether what brought the event about stands.
    std::exception_ptr Attempt(const TNotifyEvent& handler, TObject* Sender);

    // The executable's file name up to its first full stop, its tail in lower case; UTF-8.
    std::string Title() const;

    TForm* MainForm() const { return mainForm_; }

private:
    class HandlerScope;

    TForm* mainForm_ = nullptr;
    // Handlers running, one inside another.
    int dispatching_ = 0;
};

extern TApplication* Application;
