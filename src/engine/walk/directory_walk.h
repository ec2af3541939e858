#pragma once

#include <string>

#include "engine/name_match.h"
#include "engine/search_context.h"
#include "engine/search_options.h"
#include "engine/search_sink.h"

namespace sorvane {

// A whole run: splits the locations and searches each in written order,
// until the sink asks to stop, reporting each counted entry and each found
// row to `sink`. A location's entries are searched and, unless
// noSubdirectory, every folder below it, depth-first in listing order. A
// location that is not a readable folder gives nothing but the sink's
// report. Links to folders are followed, but a folder is entered once per
// run, as a location if it is one, and pseudo file systems only when the
// location lies on one.
void RunSearch(const SearchOptions& options, const NamePattern& pattern,
               const std::string& runLanguage, SearchSink& sink);
// The same with the run prepared by the caller (tests set its seams).
void RunSearch(const SearchContext& context, SearchSink& sink);

}  // namespace sorvane
