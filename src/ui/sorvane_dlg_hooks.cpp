// Defaults of the main window's hooks, used until the search run, the menus
// and the settings store take them over: no search ever runs, and nothing
// is stored.
#include <QKeyEvent>

#include "ui/sorvane_dlg.h"

namespace sorvane {

void CSorvaneDlg::OnSearch() {}

void CSorvaneDlg::RequestStop() {}

bool CSorvaneDlg::IsSearchRunning() const {
    return false;
}

void CSorvaneDlg::RequestStopAndClose() {}

void CSorvaneDlg::OnClearResultsButton() {
    ClearResults();
}

int CSorvaneDlg::SearchedCount() const {
    return 0;
}

}  // namespace sorvane
