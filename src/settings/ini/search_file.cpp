#include "settings/ini/search_file.h"

#include <optional>
#include <utility>

#include "engine/ascii_case.h"
#include "engine/text_number.h"
#include "platform/fs/file_text.h"
#include "platform/fs/local_time.h"
#include "settings/ini/stored_settings.h"

namespace sorvane {

SearchFileValues SearchValuesFrom(const IniDocument& document) {
    const StoredSettings stored = ReadStoredSettings(document);
    SearchFileValues values{stored.options, stored.language};
    // A date the file lacks is the day's whole range, as the pickers start.
    if (!stored.hasDateFrom)
        values.options.dateFrom = TodayAt(0, 0, 0);
    if (!stored.hasDateTo)
        values.options.dateTo = TodayAt(23, 59, 59);
    return values;
}

std::string WithSearchFileExtension(std::string path) {
    // The length test comes first, as size() - 3 would wrap around for a shorter path. "a.QVR"
    // stays; "a.txt" becomes "a.txt.qvr".
    if (path.size() < 3 || AsciiLowered(std::string_view(path).substr(path.size() - 3)) != "qvr")
        path += ".qvr";
    return path;
}

int ReadSearchFile(const std::string& path, IniDocument& document) {
    document = IniDocument();
    std::string content;
    if (const int error = ReadWholeFile(path, content, kLargestSearchFile); error != 0)
        return error;
    // A binary or foreign file would load as all defaults and wipe
    // everything the user set up.
    std::optional<IniDocument> read = IniDocument::ParseIniText(content);
    if (!read)
        return kNotSearchFile;
    document = std::move(*read);
    return 0;
}

}  // namespace sorvane
