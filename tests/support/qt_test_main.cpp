// The main of every Qt test program but those that start a display server of
// their own (they call RunQtTests from theirs). A program built with
// SORVANE_TEST_WITHOUT_WIDGETS needs an event loop, but no widgets.
#include "support/qt_test_run.h"

int main(int argc, char** argv) {
#ifdef SORVANE_TEST_WITHOUT_WIDGETS
    constexpr auto kApplication = sorvane::testing::TestApplication::Core;
#else
    constexpr auto kApplication = sorvane::testing::TestApplication::Widgets;
#endif
    return sorvane::testing::RunQtTests(argc, argv, kApplication);
}
