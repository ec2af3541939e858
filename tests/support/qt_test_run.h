#pragma once

#include <functional>

namespace sorvane::testing {

// The application object a test program's tests run inside.
enum class TestApplication { Widgets, Core };

// Runs the program's GoogleTest tests inside a QApplication (Widgets) or a
// QCoreApplication (Core) with the settings store pointed at an empty folder
// of the run's own; `started` is called once the application exists. Returns
// what RUN_ALL_TESTS returns.
int RunQtTests(int argc, char** argv, TestApplication application,
               const std::function<void()>& started = {});

}  // namespace sorvane::testing
