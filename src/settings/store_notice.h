#pragma once

#include <QString>

#include <string_view>

namespace sorvane {

class SettingsStore;

// What the user is told once after the store found its file damaged, in
// `languageName` (empty: the user's locale): that the settings were reset
// and where the old file is kept, or that it could not be kept and so is
// left alone and changes will not be stored. Empty when nothing was wrong.
QString StoreDamageNotice(std::string_view languageName, const SettingsStore& store);

}  // namespace sorvane
