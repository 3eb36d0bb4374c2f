// The main of every behaviour test: the real application object on the
// backend's test display, then the tests.
#include <gtest/gtest.h>

#include "application.h"
#include "ui_driver.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    PrepareTestPlatform();
    Application->Initialize();
    const int result = RUN_ALL_TESTS();
    Application->Shutdown();
    return result;
}
