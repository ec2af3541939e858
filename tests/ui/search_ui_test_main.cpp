#include <QApplication>

#include <gtest/gtest.h>

#include "search_run/worker_keeper.h"

// The window's search tests need widgets and an event loop.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // As the application does: workers that runs let go of are joined before
    // the program's static objects are destroyed.
    sorvane::WorkerKeeper::Process().JoinAll();
    return result;
}
