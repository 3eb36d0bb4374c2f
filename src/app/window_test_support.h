// The two windows as the program creates them, on the test display, with a
// driver that acts as the user, and a scratch folder for the files.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "Unit1.h"
#include "Unit2.h"
#include "testing/test_support.h"  // ReadBytes, WriteBytes
#include "ui_driver.h"

class WindowTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Replaces a field's text by typing, as the user does after selecting all.
    void Retype(TControl& field, const std::string& text);
    // Path of a file in the scratch folder.
    std::string Scratch(const std::string& name) const { return (folder_ / name).string(); }
    // Clicks Convert and returns the error boxes it raised.
    std::vector<TSeenMessageBox> Convert();

    std::unique_ptr<TUiDriver> ui_ = NewUiDriver();
    std::filesystem::path folder_;

private:
    std::filesystem::path startFolder_;
    std::string startLocale_;
};
