#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/result_row.h"
#include "engine/search_options.h"
#include "settings/ini/ini_document.h"

namespace sorvane {

// One history box as stored: its drop-down entries, top first, and the
// text standing in its edit field.
struct StoredHistory {
    std::vector<std::string> entries;
    std::string editText;
};

// Every value the settings store and a search file keep, with its default.
// The section and value names live in stored_settings.cpp, those of the
// option controls in their rows (options/option_table.h).
struct StoredSettings {
    static constexpr int kMaxHistoryEntries = 99;
    static constexpr std::array<int, kColumnCount> kDefaultColumnWidths = {150, 100, 100, 80,
                                                                           80,  140, 140};

    StoredHistory patterns;   // box 131, "FileList"
    StoredHistory locations;  // box 119, "PathList"
    StoredHistory contents;   // box 128, "SearchInFilesList"

    int rectX = 0, rectY = 0, rectCX = 0, rectCY = 0;  // outer normal rectangle
    bool maximized = false;
    // Read only: whether the document holds a "Rect" section at all, so the
    // rectangle above is a place once stored rather than the defaults.
    bool hasPlacement = false;
    std::array<int, kColumnCount> columnWidths = kDefaultColumnWidths;

    // Every search option. Its three box texts are read from the histories'
    // edit texts and never written from here: the histories hold them.
    SearchOptions options;
    // False when the stored date text is empty or no valid date and time:
    // the pickers then keep what they show.
    bool hasDateFrom = false;
    bool hasDateTo = false;
    int currentTab = 0;  // 0..2
    std::string language;
};

// Reads every value; a missing one takes its default. History counts above
// 99 read 99 entries; entries are trimmed and blank ones skipped. Values the
// controls cannot take are corrected: a page index beyond the last page
// shows the last one, a negative one the first; a unit outside 0..3 selects
// none; a negative size reads 0; an invalid date leaves the pickers alone.
StoredSettings ReadStoredSettings(const IniDocument& document);

// Writes every value into `document` in the order of a search file. A
// history without entries writes its edit text and a count of 0 when the
// text is not blank (or `document` holds an edit text of it already), else
// nothing at all; one with more than 99 entries writes its first 99.
void WriteStoredSettings(const StoredSettings& settings, IniDocument& document);

// The name of the section that holds the three histories.
inline constexpr std::string_view kHistorySection = "MRUList";

}  // namespace sorvane
