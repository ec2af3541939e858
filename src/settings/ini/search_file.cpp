#include "settings/ini/search_file.h"

#include "engine/ascii_case.h"
#include "engine/text_number.h"
#include "platform/fs/file_text.h"
#include "platform/fs/local_time.h"
#include "settings/ini/stored_settings.h"

namespace sorvane {

SearchFileValues SearchValuesFrom(const IniDocument& document) {
    const StoredSettings stored = ReadStoredSettings(document);
    SearchFileValues values;
    SearchOptions& o = values.options;
    // The box texts as loading puts them into the boxes.
    o.patternText = stored.patterns.editText;
    o.locationsText = stored.locations.editText;
    o.contentText = stored.contents.editText;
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

int ReadSearchFile(const std::string& path, IniDocument& document) {
    document = IniDocument();
    std::string content;
    if (const int error = ReadWholeFile(path, content, kLargestSearchFile); error != 0)
        return error;
    document = IniDocument::Parse(content);
    return 0;
}

}  // namespace sorvane
