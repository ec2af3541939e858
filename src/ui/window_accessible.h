#pragma once

namespace sorvane {

// Lets the accessibility framework describe the main window as a screen
// reader walks it: its controls, and after them each popup menu of its own
// while the menu shows (the context menu). A popup is a window of its own,
// and the application lists none among its windows, so an open context menu
// could not be reached from the application otherwise. Installing it again
// changes nothing.
void InstallWindowAccessibility();

}  // namespace sorvane
