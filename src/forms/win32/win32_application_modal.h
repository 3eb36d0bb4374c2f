// Boxes and dialogs that belong to the application rather than to one window.
#pragma once

#include <windows.h>

#include <vector>

// While it lives, every form is disabled, as for a box or dialog that
// belongs to the application; afterwards they are enabled again and the
// window that was active becomes active again.
class ApplicationModal {
public:
    ApplicationModal();
    ~ApplicationModal();
    ApplicationModal(const ApplicationModal&) = delete;
    ApplicationModal& operator=(const ApplicationModal&) = delete;

    // The window a dialog should sit over: the form that was active, else
    // the main form, else the application's window.
    HWND Owner() const { return owner_; }

private:
    std::vector<HWND> disabled_;
    HWND previous_ = nullptr;
    HWND owner_ = nullptr;
};
