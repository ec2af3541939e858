#include "settings/ini/stored_settings.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "engine/ascii_case.h"
#include "engine/date_text.h"

namespace sorvane {

namespace {

constexpr std::string_view kRect = "Rect";
constexpr std::string_view kColumns = "Columns";
constexpr std::string_view kSettings = "Settings";

constexpr std::string_view kColumnNames[kColumnCount] = {
    "File", "Directory", "Size", "Attribute", "Type", "Date modified", "Date created"};

// The value names of one history box.
struct HistoryNames {
    std::string_view list;
    std::string_view count;
};
constexpr HistoryNames kPatternNames{"FileList", "FileListCount"};
constexpr HistoryNames kLocationNames{"PathList", "PathListCount"};
constexpr HistoryNames kContentNames{"SearchInFilesList", "SearchInFilesCount"};

std::string EntryName(std::string_view list, int index) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%02d", index);
    return std::string(list) + digits;
}

StoredHistory ReadHistory(const IniDocument& document, HistoryNames names) {
    StoredHistory history;
    const int count = std::min(document.Number(kHistorySection, names.count, 0),
                               StoredSettings::kMaxHistoryEntries);
    for (int i = 0; i < count; ++i) {
        const std::string text =
            document.Value(kHistorySection, EntryName(names.list, i)).value_or(std::string());
        if (const std::string_view entry = TrimAsciiSpace(text); !entry.empty())
            history.entries.emplace_back(entry);
    }
    history.editText =
        TrimAsciiSpace(document.Value(kHistorySection, names.list).value_or(std::string()));
    return history;
}

void WriteHistory(const StoredHistory& history, HistoryNames names, IniDocument& document) {
    const int count = static_cast<int>(
        std::min<std::size_t>(history.entries.size(), StoredSettings::kMaxHistoryEntries));
    if (count == 0)
        return;
    for (int i = 0; i < count; ++i)
        document.Set(kHistorySection, EntryName(names.list, i), history.entries[i]);
    document.Set(kHistorySection, names.list, history.editText);
    document.SetNumber(kHistorySection, names.count, count);
}

// Reads a stored date into `value`; false, with `value` left alone, when
// the text is empty or no valid date and time.
bool ReadDateTime(const IniDocument& document, std::string_view name, LocalDateTime& value) {
    const std::string text = document.Value(kSettings, name).value_or(std::string());
    if (text.empty())
        return false;
    const LocalDateTime read = DateTimeFields(text, DateLayout::YearFirst);
    // The pickers show dates from 1900 on.
    if (read.year < 1900 || !IsCalendarDateTime(read))
        return false;
    value = read;
    return true;
}

// Stored dates are always written year first, whatever the language.
std::string StoredText(const LocalDateTime& value) {
    return DateTimeText(value, DateLayout::YearFirst);
}

}  // namespace

StoredSettings ReadStoredSettings(const IniDocument& document) {
    StoredSettings s;
    s.patterns = ReadHistory(document, kPatternNames);
    s.locations = ReadHistory(document, kLocationNames);
    s.contents = ReadHistory(document, kContentNames);

    s.rectX = document.Number(kRect, "RectX", 0);
    s.rectY = document.Number(kRect, "RectY", 0);
    s.rectCX = document.Number(kRect, "RectCX", 0);
    s.rectCY = document.Number(kRect, "RectCY", 0);
    s.maximized = document.Number(kRect, "Maximized", 0) == 1;
    for (int column = 0; column < kColumnCount; ++column)
        s.columnWidths[column] = document.Number(kColumns, kColumnNames[column],
                                                 StoredSettings::kDefaultColumnWidths[column]);

    auto flag = [&](std::string_view name) { return document.Number(kSettings, name, 0) != 0; };
    // A stored number is never above kMaxSizeField, the largest int.
    auto size = [&](std::string_view name) {
        return static_cast<std::uint32_t>(std::max(document.Number(kSettings, name, 0), 0));
    };
    SearchOptions& o = s.options;
    o.patternText = s.patterns.editText;
    o.locationsText = s.locations.editText;
    o.contentText = s.contents.editText;
    o.searchForFolders = flag("Search for Folders");
    o.searchOnlyFolders = flag("Search only Folders");
    o.noSubdirectory = flag("No Subdirectory");
    o.matchCase = flag("Match case");
    o.searchOnlyTitle = flag("Search only Title");
    o.searchForDate = flag("Search for Date");
    s.hasDateFrom = ReadDateTime(document, "Date/Time from", o.dateFrom);
    s.hasDateTo = ReadDateTime(document, "Date/Time to", o.dateTo);
    o.searchForSize = flag("Search for Size");
    o.sizeFrom = size("Size from");
    o.sizeFromUnit = SizeUnitAt(document.Number(kSettings, "Size type from", 0));
    o.sizeTo = size("Size to");
    o.sizeToUnit = SizeUnitAt(document.Number(kSettings, "Size type to", 0));
    o.searchContent = flag("Search In Files");
    o.contentMatchCase = flag("Search In Files Match case");
    s.currentTab = std::clamp(document.Number(kSettings, "Current Tab", 0), 0, 2);
    s.language = document.Value(kSettings, "Language").value_or(std::string());
    return s;
}

void WriteStoredSettings(const StoredSettings& s, IniDocument& document) {
    WriteHistory(s.patterns, kPatternNames, document);
    WriteHistory(s.locations, kLocationNames, document);
    WriteHistory(s.contents, kContentNames, document);

    document.SetNumber(kRect, "RectX", s.rectX);
    document.SetNumber(kRect, "RectY", s.rectY);
    document.SetNumber(kRect, "RectCX", s.rectCX);
    document.SetNumber(kRect, "RectCY", s.rectCY);
    document.SetNumber(kRect, "Maximized", s.maximized ? 1 : 0);
    for (int column = 0; column < kColumnCount; ++column)
        document.SetNumber(kColumns, kColumnNames[column], s.columnWidths[column]);

    auto flag = [&](std::string_view name, bool value) {
        document.SetNumber(kSettings, name, value ? 1 : 0);
    };
    const SearchOptions& o = s.options;
    flag("Search for Folders", o.searchForFolders);
    flag("Search only Folders", o.searchOnlyFolders);
    flag("No Subdirectory", o.noSubdirectory);
    flag("Match case", o.matchCase);
    flag("Search only Title", o.searchOnlyTitle);
    flag("Search for Date", o.searchForDate);
    document.Set(kSettings, "Date/Time from", s.hasDateFrom ? StoredText(o.dateFrom) : "");
    document.Set(kSettings, "Date/Time to", s.hasDateTo ? StoredText(o.dateTo) : "");
    flag("Search for Size", o.searchForSize);
    document.SetNumber(kSettings, "Size from", static_cast<int>(o.sizeFrom));
    document.SetNumber(kSettings, "Size type from", SizeUnitIndex(o.sizeFromUnit));
    document.SetNumber(kSettings, "Size to", static_cast<int>(o.sizeTo));
    document.SetNumber(kSettings, "Size type to", SizeUnitIndex(o.sizeToUnit));
    flag("Search In Files", o.searchContent);
    flag("Search In Files Match case", o.contentMatchCase);
    document.SetNumber(kSettings, "Current Tab", s.currentTab);
    document.Set(kSettings, "Language", s.language);
}

}  // namespace sorvane
