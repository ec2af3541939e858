#pragma once

#include "settings/ini/stored_settings.h"

namespace sorvane {

class CSorvaneDlg;
class CSorvaneTabs;

// Every stored value as the main window shows it now: the three history
// boxes, the normal rectangle and maximized state, the column widths, every
// option control, the visible page and the language.
StoredSettings CollectSettings(const CSorvaneDlg& window);

// Fills the three history boxes from the stored lists; the content box puts
// its entries in alphabetical order.
void LoadHistories(CSorvaneTabs& tabs, const StoredSettings& settings);

// Sets every option control of the three pages (an empty date leaves its
// pickers alone) and lets each page refresh its dependent controls.
void ApplyOptionSettings(CSorvaneTabs& tabs, const StoredSettings& settings);

}  // namespace sorvane
