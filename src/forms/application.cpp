#include "application.h"

#include <exception>

#include "driver.h"
#include "locale_settings.h"

namespace {
TApplication instance;
}

TApplication* const Application = &instance;

TApplication::TApplication() : TComponent(nullptr) { SetName("Application"); }

// Only what Shutdown() was not called for is left by now.
TApplication::~TApplication() { Shutdown(); }

void TApplication::Shutdown() {
    // The forms go before the toolkit that draws them.
    while (!Components().empty()) delete Components().back();
    driver_.reset();
}

TApplicationDriver& TApplication::Driver() {
    if (!driver_) driver_ = NewApplicationDriver(*this);
    return *driver_;
}

void TApplication::Initialize() {
    Driver().Initialize();
    SetDecimalSeparator(DecimalSeparatorFromText(Driver().DecimalSeparatorText()));
}

void TApplication::SetTitle(const std::string& title) {
    title_ = title;
    Driver().SetTitle(title);
}

void TApplication::SetIcon(const std::string& id, std::span<const std::string_view> images) {
    Driver().SetIcon(id, images);
}

void TApplication::Run() {
    if (terminated_) return;
    if (mainForm_) mainForm_->Show();
    Driver().Run();
}

void TApplication::Terminate() {
    terminated_ = true;
    Driver().Terminate();
}

void TApplication::ShowException(const Exception& E) {
    Driver().ShowErrorBox(ErrorBoxText(E.Message()), title_);
}

void TApplication::HandleEvent(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const Exception& error) {
        ShowException(error);
    } catch (const std::exception& error) {
        // Not of the family, but letting it unwind through the toolkit's
        // message dispatch would end the program.
        ShowException(Exception(error.what()));
    }
}

void TApplication::DispatchLocaleChange() {
    HandleEvent([this] {
        SetDecimalSeparator(DecimalSeparatorFromText(Driver().DecimalSeparatorText()));
    });
}

void TApplication::FormDestroyed(TForm* form) {
    if (mainForm_ == form) mainForm_ = nullptr;
}
