// A window built from its stored design: it creates every component of the
// design, owns them, and binds their events to its own handler methods.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "classes.h"
#include "controls.h"
#include "design.h"
#include "exception.h"

class TFormDriver;

class TForm : public TComponent {
public:
    // Creates the platform window, hidden, and every component of `design`.
    TForm(TComponent* Owner, const TFormDesign& design);
    ~TForm() override;

    const TFormDesign& Design() const { return design_; }
    std::string Caption() const;

    // Makes the window visible and brings it in front of the others.
    void Show();
    void Hide();
    bool Visible() const;
    // Closes the window as its close button does: the main form ends the
    // application, any other form is hidden and keeps its place and size.
    void Close();

    // The outer frame on the screen, and the client area's size.
    TRect BoundsRect() const;
    int ClientWidth() const;
    int ClientHeight() const;
    // Whether this is the window the user is working in.
    bool Active() const;
    // The control that holds the keyboard focus, or null.
    TControl* ActiveControl() const;

    // The handler method called `name`, for the events of the design.
    // Forms with handlers override it; a form without any has none.
    virtual TNotifyEvent MethodAddress(const std::string& name);
    // Points every event of the design at its handler; throws Exception when
    // a handler is missing. The application calls it after construction.
    void BindEvents();

    // The component of the design called `name`, of kind T.
    template <class T>
    T* FindComponent(std::string_view name) const {
        if (T* found = dynamic_cast<T*>(TComponent::FindComponent(name))) return found;
        throw Exception(std::string(design_.Name) + " has no component " + std::string(name) +
                        " of that kind");
    }

    // The platform reports the user's close request (close button, system
    // menu, Alt+F4): Close() inside the application's one guard.
    void DispatchClose();

    // The platform's side of the window; for backends and their test drivers.
    TFormDriver& Driver() const { return *driver_; }

private:
    void CreateComponents();

    const TFormDesign& design_;
    std::unique_ptr<TFormDriver> driver_;
};
