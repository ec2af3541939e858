#include <QApplication>

#include <gtest/gtest.h>

// The window's search tests need widgets and an event loop.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
