/*
 * Disables every enabled form while an ApplicationModal lives and picks the window a dialog should
 * sit over. The destructor enables again only the forms it disabled, then brings back the window
 * that was active.
 */
#include "win32_application_modal.h"

#include "application.h"
#include "win32_application.h"
#include "win32_form.h"

ApplicationModal::ApplicationModal() : previous_(GetActiveWindow()) {
    const auto& all = Win32FormDriver::All();
    if (Win32FormDriver::OfWindow(previous_))
        owner_ = previous_;
    else if (auto* main = Application->MainForm())
        owner_ = static_cast<Win32FormDriver&>(main->Driver()).Handle();
    else
        owner_ = ApplicationWindow();
    for (Win32FormDriver* form : all) {
        // Forms that were already disabled are not recorded, so they stay disabled afterwards.
        if (!IsWindowEnabled(form->Handle())) continue;
        EnableWindow(form->Handle(), FALSE);
        disabled_.push_back(form->Handle());
    }
}

ApplicationModal::~ApplicationModal() {
    for (HWND hwnd : disabled_)
        if (IsWindow(hwnd)) EnableWindow(hwnd, TRUE);
    if (previous_ && IsWindow(previous_) && IsWindowVisible(previous_)) {
        SetForegroundWindow(previous_);
        SetActiveWindow(previous_);
    }
}
