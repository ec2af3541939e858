#include <QCoreApplication>

#include <gtest/gtest.h>

#include "search_run/worker_keeper.h"

// The run's timer needs an event loop, but no widgets.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // As the application does: workers that runs let go of are joined before
    // the program's static objects are destroyed.
    sorvane::WorkerKeeper::Process().JoinAll();
    return result;
}
