#pragma once

#include <QString>

#include <string>

namespace sorvane {

// The address the About box's web-page button opens: a file:// address of
// the HTML manual when it is installed beside the program in
// `programFolder` (../share/doc/sorvane/manual.html in the usual layout),
// otherwise the maker's web page.
std::string ManualAddress(const QString& programFolder);

}  // namespace sorvane
