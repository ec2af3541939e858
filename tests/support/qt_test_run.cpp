#include "support/qt_test_run.h"

#include <QApplication>
#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>

#include "search_run/worker_keeper.h"
#include "support/temp_tree.h"

namespace sorvane::testing {

int RunQtTests(int argc, char** argv, TestApplication application,
               const std::function<void()>& started) {
    ::testing::InitGoogleTest(&argc, argv);
    // Every window reads the settings store at start-up: it is pointed at an
    // empty folder of the run's own, so the tests never see (or touch) the
    // developer's settings. Fixtures that read what was stored point it at a
    // folder of their own.
    const TempTree config;
    const ScopedEnv configHome("XDG_CONFIG_HOME", config.Root().c_str());
    // The application keeps a reference to argc: it ends before this function.
    std::unique_ptr<QCoreApplication> app;
    if (application == TestApplication::Widgets)
        app = std::make_unique<QApplication>(argc, argv);
    else
        app = std::make_unique<QCoreApplication>(argc, argv);
    if (started)
        started();
    const int result = RUN_ALL_TESTS();
    // As the application does: workers that runs let go of are joined before
    // the program's static objects are destroyed.
    WorkerKeeper::Process().JoinAll();
    return result;
}

}  // namespace sorvane::testing
