#pragma once

#include <string>

class QWidget;

namespace sorvane {

class PlatformServices;

// Shows text 174 of `languageName` in an information box, unless
// `examplesOpen` says one is showing already; `examplesOpen` is set while the
// box shows.
void ShowExamples(QWidget* parent, PlatformServices& services, const std::string& languageName,
                  bool& examplesOpen);

}  // namespace sorvane
