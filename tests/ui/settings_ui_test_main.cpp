#include <QApplication>

#include <gtest/gtest.h>

// The settings tests need widgets, so the program runs inside a
// QApplication (offscreen in ctest). Each test points XDG_CONFIG_HOME at a
// folder of its own.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
