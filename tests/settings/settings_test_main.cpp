#include <QApplication>

#include <gtest/gtest.h>

// The history lists are combo boxes, which need a QApplication.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
