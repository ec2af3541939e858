#include <QApplication>

#include <gtest/gtest.h>

#include "support/temp_tree.h"

// The window tests need widgets, so the program runs inside a QApplication
// (offscreen in ctest). Every window reads the settings store at start-up:
// it is pointed at an empty folder of the run's own, so the tests never see
// (or touch) the developer's settings.
int main(int argc, char** argv) {
    sorvane::testing::TempTree config;
    sorvane::testing::ScopedEnv configHome("XDG_CONFIG_HOME", config.Root().c_str());
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
