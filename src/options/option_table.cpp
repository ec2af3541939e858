/*
 * Holds the controls of the option pages as constant tables, one row per control, and hands them
 * out as read-only spans. A row ties its control to a SearchOptions member through a member
 * pointer, so code that walks the rows can read or set an option without naming it. Rows refer to
 * one another by control number, through follows and buddy, and not by position. Designated
 * initializers must keep the order in which OptionRow declares its members, and a member left out
 * takes its default there. Nothing here changes at run time, so the functions can be called in any
 * order.
 */
#include "options/option_table.h"

#include "texts/resource_ids.h"
#include "texts/text_ids.h"

namespace sorvane {
namespace {

using enum ControlKind;

// The items of the "Patterns:" list, numbered as PatternMode.
constexpr int kPatternModeItems[] = {ids::kTextPatternTerms, ids::kTextPatternWildcards,
                                     ids::kTextPatternRegularExpression};

// The items of the "Find:" and "Encoding:" lists, numbered as ContentForm
// and ContentEncoding.
constexpr int kContentFormItems[] = {ids::kTextContentFormText, ids::kTextContentFormAllWords,
                                     ids::kTextContentFormExpression};
// The position in this array is the value: ListChoiceAt casts a list index or a stored number
// straight to the enum. Number 2 becomes the ContentEncoding value 2, shown with the "Any" text,
// while -1 or 3 names none of the three items and becomes 0, the Latin-1 item. Reordering the
// entries without the enum would pair texts with the wrong values, and renumbering both would
// change what a number already stored under "Search In Files Encoding" means. A new encoding
// therefore goes at the end, in the enum and here. The row keeps only a span, so the array has to
// have static storage.
constexpr int kContentEncodingItems[] = {
    ids::kTextContentEncodingLatin1, ids::kTextContentEncodingUtf8, ids::kTextContentEncodingAny};

// Page "Search" (dialog 162). "R" is no option: the counters enable it. The
// boxes widen and the three buttons move with the tab control's right edge.
constexpr OptionRow kSearchPage[] = {
    {.control = ids::kPatternBox,
     .kind = HistoryBox,
     .rect = {48, 10, 261, 100},
     .anchor = kWidens,
     .field = &SearchOptions::patternText,
     .lockedWhileRunning = true},
    {.control = ids::kLocationsBox,
     .kind = HistoryBox,
     .rect = {48, 29, 199, 100},
     .anchor = kWidens,
     .field = &SearchOptions::locationsText,
     .lockedWhileRunning = true},
    {.control = ids::kBrowseButton,
     .kind = Button,
     .rect = {250, 28, 60, 14},
     .anchor = kMovesRight,
     .text = ids::kTextBrowse,
     .lockedWhileRunning = true},
    {.control = ids::kAppendLocationButton,
     .kind = Button,
     .rect = {311, 28, 17, 14},
     .anchor = kMovesRight,
     .caption = "+",
     .lockedWhileRunning = true,
     .accessibleName = ids::kTextAppendLocationTip},
    {.control = ids::kSearchForFolders,
     .kind = CheckBox,
     .rect = {48, 48, 125, 10},
     .text = ids::kTextSearchForFolders,
     .field = &SearchOptions::searchForFolders,
     .key = "Search for Folders",
     .lockedWhileRunning = true},
    {.control = ids::kSearchOnlyFolders,
     .kind = CheckBox,
     .rect = {48, 61, 125, 10},
     .text = ids::kTextSearchOnlyFolders,
     .field = &SearchOptions::searchOnlyFolders,
     .key = "Search only Folders",
     .lockedWhileRunning = true,
     .follows = ids::kSearchForFolders,
     .clearedWithIt = true},
    {.control = ids::kNoSubdirectory,
     .kind = CheckBox,
     .rect = {48, 73, 125, 10},
     .text = ids::kTextNotInSubdirectory,
     .field = &SearchOptions::noSubdirectory,
     .key = "No Subdirectory",
     .lockedWhileRunning = true},
    {.control = ids::kMatchCase,
     .kind = CheckBox,
     .rect = {176, 48, 125, 10},
     .text = ids::kTextMatchCase,
     .field = &SearchOptions::matchCase,
     .key = "Match case",
     .lockedWhileRunning = true},
    {.control = ids::kSearchOnlyTitle,
     .kind = CheckBox,
     .rect = {176, 61, 125, 10},
     .text = ids::kTextSearchOnlyTitle,
     .field = &SearchOptions::searchOnlyTitle,
     .key = "Search only Title",
     .lockedWhileRunning = true},
    {.control = ids::kPatternModeList,
     .kind = DropDownList,
     .rect = {214, 72, 87, 60},
     .items = kPatternModeItems,
     .field = &SearchOptions::patternMode,
     .key = "Pattern Mode",
     .lockedWhileRunning = true},
    {.control = ids::kClearResultsButton,
     .kind = Button,
     .rect = {311, 9, 17, 14},
     .anchor = kMovesRight,
     .caption = "R",
     .accessibleName = ids::kTextClearResultsTip},
    {.control = ids::kPatternLabel,
     .kind = Label,
     .rect = {7, 11, 37, 8},
     .text = ids::kTextSearchFor,
     .buddy = ids::kPatternBox},
    {.control = ids::kLocationsLabel,
     .kind = Label,
     .rect = {7, 31, 37, 8},
     .text = ids::kTextSearchIn,
     .buddy = ids::kLocationsBox},
    {.control = ids::kPatternModeLabel,
     .kind = Label,
     .rect = {176, 74, 36, 8},
     .text = ids::kTextPatterns,
     .buddy = ids::kPatternModeList},
};

// Page "Date/Size" (dialog 159); nothing on it follows the edges. Each bound
// of the date range is one field shown by a date and a time picker; the date
// picker's row stores it. Each bound tells a screen reader which filter it
// belongs to.
constexpr OptionRow kDateSizePage[] = {
    {.control = ids::kSearchForDate,
     .kind = CheckBox,
     .rect = {7, 7, 77, 10},
     .text = ids::kTextSearchForDate,
     .field = &SearchOptions::searchForDate,
     .key = "Search for Date",
     .lockedWhileRunning = true},
    {.control = ids::kTodayButton,
     .kind = Button,
     .rect = {88, 7, 37, 14},
     .text = ids::kTextToday,
     .lockedWhileRunning = true,
     .follows = ids::kSearchForDate},
    {.control = ids::kDateFrom,
     .kind = DatePicker,
     .rect = {7, 30, 66, 15},
     .field = &SearchOptions::dateFrom,
     .key = "Date/Time from",
     .lockedWhileRunning = true,
     .follows = ids::kSearchForDate,
     .accessibleDescription = ids::kTextSearchForDate},
    {.control = ids::kTimeFrom,
     .kind = TimePicker,
     .rect = {76, 30, 50, 15},
     .field = &SearchOptions::dateFrom,
     .lockedWhileRunning = true,
     .follows = ids::kSearchForDate,
     .accessibleName = ids::kTextFrom,
     .accessibleDescription = ids::kTextSearchForDate},
    {.control = ids::kDateTo,
     .kind = DatePicker,
     .rect = {7, 61, 66, 15},
     .field = &SearchOptions::dateTo,
     .key = "Date/Time to",
     .lockedWhileRunning = true,
     .follows = ids::kSearchForDate,
     .accessibleDescription = ids::kTextSearchForDate},
    {.control = ids::kTimeTo,
     .kind = TimePicker,
     .rect = {76, 61, 50, 15},
     .field = &SearchOptions::dateTo,
     .lockedWhileRunning = true,
     .follows = ids::kSearchForDate,
     .accessibleName = ids::kTextTo,
     .accessibleDescription = ids::kTextSearchForDate},
    {.control = ids::kSearchForSize,
     .kind = CheckBox,
     .rect = {144, 7, 77, 10},
     .text = ids::kTextSearchForSize,
     .field = &SearchOptions::searchForSize,
     .key = "Search for Size",
     .lockedWhileRunning = true},
    {.control = ids::kSizeFrom,
     .kind = SizeEdit,
     .rect = {144, 30, 40, 13},
     .field = &SearchOptions::sizeFrom,
     .key = "Size from",
     .lockedWhileRunning = true,
     .follows = ids::kSearchForSize,
     .accessibleDescription = ids::kTextSearchForSize},
    {.control = ids::kSizeFromUnit,
     .kind = UnitList,
     .rect = {190, 30, 27, 60},
     .field = &SearchOptions::sizeFromUnit,
     .key = "Size type from",
     .lockedWhileRunning = true,
     .follows = ids::kSearchForSize,
     .accessibleName = ids::kTextSizeUnitName,
     .accessibleDescription = ids::kTextSearchForSize,
     .accessibleLabel = ids::kTextSearchForSize},
    {.control = ids::kSizeTo,
     .kind = SizeEdit,
     .rect = {144, 61, 40, 13},
     .field = &SearchOptions::sizeTo,
     .key = "Size to",
     .lockedWhileRunning = true,
     .follows = ids::kSearchForSize,
     .accessibleDescription = ids::kTextSearchForSize},
    {.control = ids::kSizeToUnit,
     .kind = UnitList,
     .rect = {190, 61, 27, 60},
     .field = &SearchOptions::sizeToUnit,
     .key = "Size type to",
     .lockedWhileRunning = true,
     .follows = ids::kSearchForSize,
     .accessibleName = ids::kTextSizeUnitName,
     .accessibleDescription = ids::kTextSearchForSize,
     .accessibleLabel = ids::kTextSearchForSize},
    {.control = ids::kDateFromLabel,
     .kind = Label,
     .rect = {7, 19, 71, 8},
     .text = ids::kTextFrom,
     .buddy = ids::kDateFrom},
    {.control = ids::kDateToLabel,
     .kind = Label,
     .rect = {7, 50, 71, 8},
     .text = ids::kTextTo,
     .buddy = ids::kDateTo},
    {.control = ids::kSizeFromLabel,
     .kind = Label,
     .rect = {144, 19, 40, 8},
     .text = ids::kTextFrom,
     .buddy = ids::kSizeFrom},
    {.control = ids::kSizeToLabel,
     .kind = Label,
     .rect = {144, 50, 40, 8},
     .text = ids::kTextTo,
     .buddy = ids::kSizeTo},
};

// Page "Search In Files" (dialog 163); nothing on it follows the edges. The
// content box is introduced by the check box in front of it.
constexpr OptionRow kSearchInFilesPage[] = {
    {.control = ids::kSearchContent,
     .kind = CheckBox,
     .rect = {7, 11, 62, 10},
     .text = ids::kTextSearchContent,
     .field = &SearchOptions::searchContent,
     .key = "Search In Files",
     .lockedWhileRunning = true},
    {.control = ids::kContentBox,
     .kind = HistoryBox,
     .rect = {73, 10, 223, 100},
     .field = &SearchOptions::contentText,
     .lockedWhileRunning = true,
     .follows = ids::kSearchContent,
     .accessibleName = ids::kTextSearchContent},
    {.control = ids::kContentMatchCase,
     .kind = CheckBox,
     .rect = {73, 28, 125, 10},
     .text = ids::kTextMatchCase,
     .field = &SearchOptions::contentMatchCase,
     .key = "Search In Files Match case",
     .lockedWhileRunning = true,
     .follows = ids::kSearchContent},
    {.control = ids::kContentFormLabel,
     .kind = Label,
     .rect = {73, 46, 50, 8},
     .text = ids::kTextContentForm,
     .follows = ids::kSearchContent,
     .buddy = ids::kContentFormList},
    {.control = ids::kContentFormList,
     .kind = DropDownList,
     .rect = {125, 44, 110, 60},
     .items = kContentFormItems,
     .field = &SearchOptions::contentForm,
     .key = "Search In Files Mode",
     .lockedWhileRunning = true,
     .follows = ids::kSearchContent},
    {.control = ids::kContentEncodingLabel,
     .kind = Label,
     .rect = {73, 63, 50, 8},
     .text = ids::kTextContentEncoding,
     .follows = ids::kSearchContent,
     .buddy = ids::kContentEncodingList},
    {.control = ids::kContentEncodingList,
     .kind = DropDownList,
     .rect = {125, 61, 110, 60},
     .items = kContentEncodingItems,
     .field = &SearchOptions::contentEncoding,
     .key = "Search In Files Encoding",
     .lockedWhileRunning = true,
     .follows = ids::kSearchContent},
};

}  // namespace

// The array converts to a span that takes its length from the array type, so a row added to the
// table is included without a count to update. The table is a constant with static storage, so the
// span never dangles and a caller may keep it. On this page the two history boxes have a field but
// no key, so a walk that stores by key has to pass over them. The "Search only Folders" row names
// the "Search for Folders" check box both to be enabled by it and, through clearedWithIt, to be
// unchecked with it.
std::span<const OptionRow> SearchPageRows() {
    return kSearchPage;
}

// Here two rows can share one field: dateFrom and dateTo each appear in a date picker's row and
// again in a time picker's row. Code that reads the page must let each picker replace only its own
// part of the value, or the second row visited would wipe out what the first one set. Only the
// date picker's row has a key, so each bound is stored once, date and time together. With a key on
// both rows the same value would be written twice.
std::span<const OptionRow> DateSizePageRows() {
    return kDateSizePage;
}

// Every row but the first follows the "Search In Files" check box, the two labels included, so the
// whole page is enabled or disabled by that one control. The labels have no lockedWhileRunning
// because they take no input. The key for matching case carries the page's name in front, since
// all keys share one settings section and plain "Match case" already belongs to the "Search" page.
std::span<const OptionRow> SearchInFilesPageRows() {
    return kSearchInFilesPage;
}

// Lets a caller go through all pages by number, from 0 up to kOptionPageCount, instead of calling
// the three functions by name. The numbers have to agree with the order of the tabs. A new page
// needs a case here as well as a higher kOptionPageCount: with the count alone raised, page 3
// would yield the "Search" rows a second time.
std::span<const OptionRow> OptionPageRows(int page) {
    switch (page) {
        case 1:
            return kDateSizePage;
        case 2:
            return kSearchInFilesPage;
        // Page 0 has no case of its own and arrives here, as does any number outside the range: -1
        // or 3 gives the "Search" rows, not an empty span, so a wrong page number does not show up
        // as missing rows.
        default:
            return kSearchPage;
    }
}

}  // namespace sorvane
