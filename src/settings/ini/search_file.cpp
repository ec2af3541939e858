#include "settings/ini/search_file.h"

#include "engine/ascii_case.h"
#include "engine/text_number.h"
#include "platform/fs/local_time.h"

namespace sorvane {

namespace {

constexpr std::string_view kHistory = "MRUList";
constexpr std::string_view kSettings = "Settings";

int UnitIndex(int stored) {
    return stored >= 0 && stored < kUnitCount ? stored : kNoUnit;
}

// Size fields take non-negative numbers; a negative one reads as 0 (the
// field's digits-only text could not show it).
std::uint32_t SizeNumber(int stored) {
    return stored < 0 ? 0 : static_cast<std::uint32_t>(stored);
}

}  // namespace

LocalDateTime StoredDateTime(std::string_view text) {
    return {NumberAt(text, 0, 4),  NumberAt(text, 5, 2),  NumberAt(text, 8, 2),
            NumberAt(text, 13, 2), NumberAt(text, 16, 2), NumberAt(text, 19, 2)};
}

SearchFileValues SearchValuesFrom(const IniDocument& document) {
    SearchFileValues values;
    SearchOptions& o = values.options;
    auto text = [&](std::string_view section, std::string_view name) {
        return document.Value(section, name).value_or(std::string());
    };
    auto flag = [&](std::string_view name) { return document.Number(kSettings, name, 0) != 0; };

    o.patternText = text(kHistory, "FileList");
    o.locationsText = text(kHistory, "PathList");
    o.contentText = text(kHistory, "SearchInFilesList");
    o.searchForFolders = flag("Search for Folders");
    o.searchOnlyFolders = flag("Search only Folders");
    o.noSubdirectory = flag("No Subdirectory");
    o.matchCase = flag("Match case");
    o.searchOnlyTitle = flag("Search only Title");
    o.searchForDate = flag("Search for Date");
    const std::string from = text(kSettings, "Date/Time from");
    const std::string to = text(kSettings, "Date/Time to");
    o.dateFrom = from.empty() ? TodayAt(0, 0, 0) : StoredDateTime(from);
    o.dateTo = to.empty() ? TodayAt(23, 59, 59) : StoredDateTime(to);
    o.searchForSize = flag("Search for Size");
    o.sizeFrom = SizeNumber(document.Number(kSettings, "Size from", 0));
    o.sizeFromUnit = UnitIndex(document.Number(kSettings, "Size type from", 0));
    o.sizeTo = SizeNumber(document.Number(kSettings, "Size to", 0));
    o.sizeToUnit = UnitIndex(document.Number(kSettings, "Size type to", 0));
    o.searchContent = flag("Search In Files");
    o.contentMatchCase = flag("Search In Files Match case");
    values.language = text(kSettings, "Language");
    return values;
}

std::string WithSearchFileExtension(std::string path) {
    if (path.size() < 3 || AsciiLowered(std::string_view(path).substr(path.size() - 3)) != "qvr")
        path += ".qvr";
    return path;
}

SearchFileValues ReadSearchFile(const std::string& path) {
    return SearchValuesFrom(IniDocument::ReadFile(path));
}

}  // namespace sorvane
