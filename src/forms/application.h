// The one application object: title, forms, the message loop, and the error
// display that every event of every window goes through.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "classes.h"
#include "exception.h"
#include "form.h"

class TApplicationDriver;

class TApplication : public TComponent {
public:
    TApplication();
    ~TApplication() override;

    // Starts the platform's side and reads the regional settings.
    void Initialize();

    // Names the program in the taskbar and captions every error box.
    const std::string& Title() const { return title_; }
    void SetTitle(const std::string& title);

    // The program on the desktop: `id` names its desktop entry and icon;
    // `images` (PNG, one per size) are the icon of every window.
    void SetIcon(const std::string& id, std::span<const std::string_view> images);

    // Creates a form of class T owned by the application from its stored
    // design, hidden, and binds its events. The first form created becomes
    // the main form.
    template <class T>
    void CreateForm(T*& reference) {
        reference = new T(this);
        reference->BindEvents();
        if (!mainForm_) mainForm_ = reference;
    }
    TForm* MainForm() const { return mainForm_; }

    // Shows the main form and handles messages until Terminate().
    void Run();
    // Ends the message loop; closing the main form calls it.
    void Terminate();
    bool Terminated() const { return terminated_; }
    // What the program returns when it ends; 0 unless set.
    int ExitCode() const { return exitCode_; }
    void SetExitCode(int code) { exitCode_ = code; }

    // The error display: a modal message box captioned with the title, with
    // the error icon and one OK button; the other windows wait while it is
    // open. The message gets a full stop by ErrorBoxText().
    void ShowException(const Exception& E);

    // The one guard around every event: runs `handler`; an error that leaves
    // it is shown by ShowException() and the loop goes on.
    void HandleEvent(const std::function<void()>& handler);

    // The platform announced a change of the regional settings.
    void DispatchLocaleChange();

    // The platform's side; for backends and their test drivers.
    TApplicationDriver& Driver();

    // Used when a form goes away before the application does.
    void FormDestroyed(TForm* form);

    // Destroys every form, newest first, then the toolkit. The entry point
    // calls it once the message loop has ended and before it returns: at
    // exit some of the toolkit's own globals may already be gone. Later
    // calls do nothing.
    void Shutdown();

private:
    std::string title_;
    TForm* mainForm_ = nullptr;
    bool terminated_ = false;
    int exitCode_ = 0;
    std::unique_ptr<TApplicationDriver> driver_;
};

extern TApplication* const Application;

// The message as the error box shows it: a full stop is added when the
// message is not empty and its last byte is above '.' (0x2E).
std::string ErrorBoxText(const std::string& message);
