#include "window_test_support.h"

#include <cstdlib>
#include <random>

#include "application.h"

void WindowTest::SetUp() {
    startFolder_ = std::filesystem::current_path();
    const char* locale = std::getenv("LC_ALL");
    startLocale_ = locale ? locale : "C";
    folder_ = std::filesystem::temp_directory_path() /
              ("lumetta-window-test-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder_);
    // Dialogs open in the current folder; keep them out of the build tree.
    std::filesystem::current_path(folder_);

    Application->SetTitle("Lumetta Converter");
    Application->CreateForm(Form1);
    Application->CreateForm(Form2);
    Form1->Show();
    ui_->ProcessEvents();
}

void WindowTest::TearDown() {
    ui_->TakeMessageBoxes();
    delete Form2;
    delete Form1;
    Form1 = nullptr;
    Form2 = nullptr;
    std::filesystem::current_path(startFolder_);
    ui_->ChangeLocale(startLocale_);
    std::filesystem::remove_all(folder_);
}

void WindowTest::Retype(TControl& field, const std::string& text) {
    if (auto* edit = dynamic_cast<TEdit*>(&field)) edit->SetText("");
    if (auto* combo = dynamic_cast<TComboBox*>(&field)) combo->SetText("");
    ui_->TypeText(field, text);
}

std::vector<TSeenMessageBox> WindowTest::Convert() {
    ui_->Click(*Form1->Button3);
    ui_->ProcessEvents();
    return ui_->TakeMessageBoxes();
}
