#include "settings/ini/search_file.h"

#include "engine/ascii_case.h"
#include "platform/fs/local_time.h"
#include "settings/ini/stored_settings.h"

namespace sorvane {

SearchFileValues SearchValuesFrom(const IniDocument& document) {
    const StoredSettings stored = ReadStoredSettings(document);
    SearchFileValues values;
    SearchOptions& o = values.options;
    // The box texts as they stand in the file, blanks included: a search
    // takes them whole.
    auto text = [&](std::string_view name) {
        return document.Value(kHistorySection, name).value_or(std::string());
    };
    o.patternText = text("FileList");
    o.locationsText = text("PathList");
    o.contentText = text("SearchInFilesList");
    o.searchForFolders = stored.searchForFolders;
    o.searchOnlyFolders = stored.searchOnlyFolders;
    o.noSubdirectory = stored.noSubdirectory;
    o.matchCase = stored.matchCase;
    o.searchOnlyTitle = stored.searchOnlyTitle;
    o.searchForDate = stored.searchForDate;
    o.dateFrom = stored.dateFrom.value_or(TodayAt(0, 0, 0));
    o.dateTo = stored.dateTo.value_or(TodayAt(23, 59, 59));
    o.searchForSize = stored.searchForSize;
    o.sizeFrom = static_cast<std::uint32_t>(stored.sizeFrom);
    o.sizeFromUnit = stored.sizeFromUnit;
    o.sizeTo = static_cast<std::uint32_t>(stored.sizeTo);
    o.sizeToUnit = stored.sizeToUnit;
    o.searchContent = stored.searchContent;
    o.contentMatchCase = stored.contentMatchCase;
    values.language = stored.language;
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
