// The main window's settings: the per-user store, search files and the
// history lists.
#include "ui/sorvane_dlg.h"

namespace sorvane {

void CSorvaneDlg::ReadAllSettings() {
    ApplyDefaultSettings();
}

void CSorvaneDlg::WriteAllSettings() {}

void CSorvaneDlg::LoadSearchFile() {}

void CSorvaneDlg::SaveSearchFile() {}

void CSorvaneDlg::ClearHistory() {}

}  // namespace sorvane
