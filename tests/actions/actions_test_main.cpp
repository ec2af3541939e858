#include <QApplication>

#include <gtest/gtest.h>

// The window tests need widgets, so the program runs inside a QApplication
// (offscreen in ctest).
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
