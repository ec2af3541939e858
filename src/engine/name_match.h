#pragma once

#include <string_view>

#include "engine/search_options.h"

namespace sorvane {

// Whether an entry's name satisfies the pattern. Extension terms (holding
// "*") compare the name's extension without regard to case; plain terms
// match as substrings, or with searchOnlyTitle the whole name or its stem.
bool MatchName(std::string_view name, const NamePattern& pattern, bool matchCase,
               bool searchOnlyTitle);

}  // namespace sorvane
