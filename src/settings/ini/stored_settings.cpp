#include "settings/ini/stored_settings.h"

#include <algorithm>
#include <cstdio>

#include "engine/ascii_case.h"
#include "engine/date_text.h"

namespace sorvane {

namespace {

constexpr std::string_view kRect = "Rect";
constexpr std::string_view kColumns = "Columns";
constexpr std::string_view kSettings = "Settings";

constexpr std::string_view kColumnNames[7] = {"File", "Directory",     "Size",        "Attribute",
                                              "Type", "Date modified", "Date created"};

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

std::optional<LocalDateTime> ReadDateTime(const IniDocument& document, std::string_view name) {
    const std::string text = document.Value(kSettings, name).value_or(std::string());
    if (text.empty())
        return std::nullopt;
    const LocalDateTime value = DateTimeFields(text, DateLayout::YearFirst);
    // The pickers show dates from 1900 on.
    if (value.year < 1900 || !IsCalendarDateTime(value))
        return std::nullopt;
    return value;
}

// Stored dates are always written year first, whatever the language.
std::string StoredText(const LocalDateTime& value) {
    return DateTimeText(value, DateLayout::YearFirst);
}

int UnitIndex(int stored) {
    return stored >= 0 && stored < kUnitCount ? stored : kNoUnit;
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
    for (int column = 0; column < 7; ++column)
        s.columnWidths[column] = document.Number(kColumns, kColumnNames[column],
                                                 StoredSettings::kDefaultColumnWidths[column]);

    auto flag = [&](std::string_view name) { return document.Number(kSettings, name, 0) != 0; };
    s.searchForFolders = flag("Search for Folders");
    s.searchOnlyFolders = flag("Search only Folders");
    s.noSubdirectory = flag("No Subdirectory");
    s.matchCase = flag("Match case");
    s.searchOnlyTitle = flag("Search only Title");
    s.searchForDate = flag("Search for Date");
    s.dateFrom = ReadDateTime(document, "Date/Time from");
    s.dateTo = ReadDateTime(document, "Date/Time to");
    s.searchForSize = flag("Search for Size");
    s.sizeFrom = std::max(document.Number(kSettings, "Size from", 0), 0);
    s.sizeFromUnit = UnitIndex(document.Number(kSettings, "Size type from", 0));
    s.sizeTo = std::max(document.Number(kSettings, "Size to", 0), 0);
    s.sizeToUnit = UnitIndex(document.Number(kSettings, "Size type to", 0));
    s.searchContent = flag("Search In Files");
    s.contentMatchCase = flag("Search In Files Match case");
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
    for (int column = 0; column < 7; ++column)
        document.SetNumber(kColumns, kColumnNames[column], s.columnWidths[column]);

    auto flag = [&](std::string_view name, bool value) {
        document.SetNumber(kSettings, name, value ? 1 : 0);
    };
    flag("Search for Folders", s.searchForFolders);
    flag("Search only Folders", s.searchOnlyFolders);
    flag("No Subdirectory", s.noSubdirectory);
    flag("Match case", s.matchCase);
    flag("Search only Title", s.searchOnlyTitle);
    flag("Search for Date", s.searchForDate);
    document.Set(kSettings, "Date/Time from", s.dateFrom ? StoredText(*s.dateFrom) : "");
    document.Set(kSettings, "Date/Time to", s.dateTo ? StoredText(*s.dateTo) : "");
    flag("Search for Size", s.searchForSize);
    document.SetNumber(kSettings, "Size from", s.sizeFrom);
    document.SetNumber(kSettings, "Size type from", s.sizeFromUnit);
    document.SetNumber(kSettings, "Size to", s.sizeTo);
    document.SetNumber(kSettings, "Size type to", s.sizeToUnit);
    flag("Search In Files", s.searchContent);
    flag("Search In Files Match case", s.contentMatchCase);
    document.SetNumber(kSettings, "Current Tab", s.currentTab);
    document.Set(kSettings, "Language", s.language);
}

}  // namespace sorvane
