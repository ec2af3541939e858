/*
 * Translates between an INI document and a StoredSettings value, in both directions. Reading and
 * writing go through the same pieces: the three histories, the window rectangle, the column
 * widths, the search options, then the tab and the language. The options come from the option
 * table: ForEachStoredOption walks its rows, and ReadOption and WriteOption choose the text form
 * from the type of the member pointer in the row. Both directions share the walk and the name
 * constants, so a value is looked up under the name it was written with.
 */
#include "settings/ini/stored_settings.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <type_traits>
#include <variant>

#include "engine/ascii_case.h"
#include "engine/date_text.h"
#include "options/option_table.h"

namespace sorvane {

namespace {

constexpr std::string_view kRect = "Rect";
constexpr std::string_view kColumns = "Columns";
constexpr std::string_view kSettings = "Settings";

// Indexed by column number like columnWidths and kDefaultColumnWidths, so the three must keep the
// same order. The texts are also the value names in the file: after a change to one, widths stored
// under the old name are no longer found.
constexpr std::string_view kColumnNames[kColumnCount] = {
    "File", "Directory", "Size", "Attribute", "Type", "Date modified", "Date created"};

// The value names of one history box.
struct HistoryNames {
    // Serves twice: by itself it names the edit text, and with a number added it names an entry,
    // as in "FileList" and "FileList00".
    std::string_view list;
    std::string_view count;
};
constexpr HistoryNames kPatternNames{"FileList", "FileListCount"};
constexpr HistoryNames kLocationNames{"PathList", "PathListCount"};
constexpr HistoryNames kContentNames{"SearchInFilesList", "SearchInFilesCount"};

std::string EntryName(std::string_view list, int index) {
    char digits[16];
    // Two digits with a leading zero: index 0 gives "00" and the highest one used, 98, gives "98".
    std::snprintf(digits, sizeof digits, "%02d", index);
    return std::string(list) + digits;
}

StoredHistory ReadHistory(const IniDocument& document, HistoryNames names) {
    StoredHistory history;
    // A stored count of 500 becomes 99; a negative one passes through and the loop below does not
    // run.
    const int count = std::min(document.Number(kHistorySection, names.count, 0),
                               StoredSettings::kMaxHistoryEntries);
    for (int i = 0; i < count; ++i) {
        const std::string text =
            document.Value(kHistorySection, EntryName(names.list, i)).value_or(std::string());
        // A blank or missing entry does not end the list, the later ones move up: "a", blank, "b"
        // with a count of 3 gives the two entries "a" and "b".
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
    if (count == 0) {
        // A text typed into an empty box is kept with a count of 0. One
        // erased since it was stored must not come back: the store's
        // document still holds it, so it is emptied there.
        if (!TrimAsciiSpace(history.editText).empty() ||
            document.Value(kHistorySection, names.list)) {
            // Stored as typed, with its blanks; ReadHistory trims it on the way back.
            document.Set(kHistorySection, names.list, history.editText);
            document.SetNumber(kHistorySection, names.count, 0);
        }
        return;
    }
    for (int i = 0; i < count; ++i)
        document.Set(kHistorySection, EntryName(names.list, i), history.entries[i]);
    document.Set(kHistorySection, names.list, history.editText);
    // The count alone tells ReadHistory where to stop. When a list shrinks from five entries to
    // three, "03" and "04" stay in a document that already held them, but are not read.
    document.SetNumber(kHistorySection, names.count, count);
}

// Reads a stored date into `value`; false, with `value` left alone, when
// the text is empty or no valid date and time.
bool ReadDateTime(const IniDocument& document, std::string_view name, LocalDateTime& value) {
    const std::string text = document.Value(kSettings, name).value_or(std::string());
    if (text.empty())
        return false;
    // The layout must be the one StoredText writes, or stored dates would not read back as the
    // same day.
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

// Whether the date bound in `field` was read: the pickers keep what they
// show for one that was not.
template <class Settings>
auto& HasDate(Settings& s, LocalDateTime SearchOptions::*field) {
    // Returns a reference, so ReadOption can assign through it; with const settings, as in
    // WriteOption, it is a const one. Every field other than dateFrom counts as dateTo, so a third
    // date option would need its own case.
    return field == &SearchOptions::dateFrom ? s.hasDateFrom : s.hasDateTo;
}

// Calls `visit` for every option row that has a value in [Settings], pages
// in tab order: the order of a search file.
template <class Visit>
void ForEachStoredOption(Visit visit) {
    for (int page = 0; page < kOptionPageCount; ++page)
        for (const OptionRow& row : OptionPageRows(page))
            if (!row.key.empty())
                visit(row);
}

void ReadOption(const IniDocument& document, const OptionRow& row, StoredSettings& s) {
    SearchOptions& o = s.options;
    // Read before the kind of the row is known. A missing value gives 0, which means off for a
    // switch and 0 for a size; a date row ignores this number and reads the text itself.
    const int number = document.Number(kSettings, row.key, 0);
    std::visit(
        [&](auto field) {
            using Field = decltype(field);
            if constexpr (std::is_same_v<Field, bool SearchOptions::*>) {
                // Anything but 0 switches the option on, also 2 or -1.
                o.*field = number != 0;
            } else if constexpr (std::is_same_v<Field, LocalDateTime SearchOptions::*>) {
                HasDate(s, field) = ReadDateTime(document, row.key, o.*field);
            } else if constexpr (std::is_same_v<Field, std::uint32_t SearchOptions::*>) {
                // A stored number is never above kMaxSizeField, the largest int.
                o.*field = static_cast<std::uint32_t>(std::max(number, 0));
            } else if constexpr (std::is_same_v<Field, SizeUnit SearchOptions::*>) {
                o.*field = SizeUnitAt(number);
            } else if constexpr (ListChoice<Field>) {
                o.*field = ListChoiceAt(row, field, number);
            }
        },
        row.field);
}

void WriteOption(const StoredSettings& s, const OptionRow& row, IniDocument& document) {
    const SearchOptions& o = s.options;
    // The lambda is compiled once for each type row.field can hold, and only the matching branch
    // is kept. A type without a branch compiles and writes nothing, so a new kind of field needs a
    // branch both here and in ReadOption.
    std::visit(
        [&](auto field) {
            using Field = decltype(field);
            if constexpr (std::is_same_v<Field, bool SearchOptions::*>) {
                document.SetNumber(kSettings, row.key, o.*field ? 1 : 0);
            } else if constexpr (std::is_same_v<Field, LocalDateTime SearchOptions::*>) {
                // An unset date is written as empty text instead of being skipped, so that it
                // replaces a date the document still holds; ReadDateTime takes empty text as no
                // date.
                document.Set(kSettings, row.key, HasDate(s, field) ? StoredText(o.*field) : "");
            } else if constexpr (std::is_same_v<Field, std::uint32_t SearchOptions::*> ||
                                 ListChoice<Field>) {
                // A list stores the number of its item.
                document.SetNumber(kSettings, row.key, static_cast<int>(o.*field));
            } else if constexpr (std::is_same_v<Field, SizeUnit SearchOptions::*>) {
                document.SetNumber(kSettings, row.key, SizeUnitIndex(o.*field));
            }
        },
        row.field);
}

}  // namespace

StoredSettings ReadStoredSettings(const IniDocument& document) {
    StoredSettings s;
    s.patterns = ReadHistory(document, kPatternNames);
    s.locations = ReadHistory(document, kLocationNames);
    s.contents = ReadHistory(document, kContentNames);

    s.hasPlacement = document.HasSection(kRect);
    s.rectX = document.Number(kRect, "RectX", 0);
    s.rectY = document.Number(kRect, "RectY", 0);
    s.rectCX = document.Number(kRect, "RectCX", 0);
    s.rectCY = document.Number(kRect, "RectCY", 0);
    // Only 1 counts as maximized, unlike the option switches, where any number but 0 is on.
    s.maximized = document.Number(kRect, "Maximized", 0) == 1;
    for (int column = 0; column < kColumnCount; ++column)
        s.columnWidths[column] = document.Number(kColumns, kColumnNames[column],
                                                 StoredSettings::kDefaultColumnWidths[column]);

    SearchOptions& o = s.options;
    // These copies must come after the ReadHistory calls above, which fill the edit texts.
    o.patternText = s.patterns.editText;
    o.locationsText = s.locations.editText;
    o.contentText = s.contents.editText;
    ForEachStoredOption([&](const OptionRow& row) { ReadOption(document, row, s); });
    // A stored 7 becomes 2 and -1 becomes 0. The upper bound is a literal and does not follow
    // kOptionPageCount.
    s.currentTab = std::clamp(document.Number(kSettings, "Current Tab", 0), 0, 2);
    // Taken as found, even a name the interface does not know; ChosenLanguageId uses the user's
    // locale for such a name.
    s.language = document.Value(kSettings, "Language").value_or(std::string());
    return s;
}

// In an empty document the order of these calls becomes the order of the sections and values. In a
// filled one, values already there keep their place, and those not named here stay untouched.
void WriteStoredSettings(const StoredSettings& s, IniDocument& document) {
    WriteHistory(s.patterns, kPatternNames, document);
    WriteHistory(s.locations, kLocationNames, document);
    WriteHistory(s.contents, kContentNames, document);

    // Written whatever hasPlacement says, so a document that went through here reads back with
    // hasPlacement true.
    document.SetNumber(kRect, "RectX", s.rectX);
    document.SetNumber(kRect, "RectY", s.rectY);
    document.SetNumber(kRect, "RectCX", s.rectCX);
    document.SetNumber(kRect, "RectCY", s.rectCY);
    document.SetNumber(kRect, "Maximized", s.maximized ? 1 : 0);
    for (int column = 0; column < kColumnCount; ++column)
        document.SetNumber(kColumns, kColumnNames[column], s.columnWidths[column]);

    ForEachStoredOption([&](const OptionRow& row) { WriteOption(s, row, document); });
    document.SetNumber(kSettings, "Current Tab", s.currentTab);
    document.Set(kSettings, "Language", s.language);
}

}  // namespace sorvane
