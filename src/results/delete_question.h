#pragma once

#include <QString>

#include <string>
#include <string_view>
#include <vector>

namespace sorvane {

// The question asked before the entries at `paths` are moved to the trash,
// or with `permanently` deleted for good, in the language chosen for
// `languageName`. One entry is named; several are counted.
QString DeleteQuestion(std::string_view languageName, const std::vector<std::string>& paths,
                       bool permanently);

// One message for the entries that could not be deleted, one line each (at
// most `maxLines`, then a count of the rest).
QString DeleteFailures(const std::vector<QString>& errors, int maxLines = 20);

}  // namespace sorvane
