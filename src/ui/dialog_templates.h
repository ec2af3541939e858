#pragma once

// The dialog templates of the main window and of its three option pages, in
// dialog units: for each control its resource number, its rectangle and the
// edges it follows when the window is resized. TemplateLayout places the
// controls from these records, grows them where a text needs more room and
// makes them follow the edges as the records say.

#include <QRect>
#include <QSize>

#include "texts/resource_ids.h"
#include "ui/template_layout.h"

namespace sorvane {

// Dialog 160, the main window.
struct MainWindowTemplate {
    QSize size;  // the client area
    // Dialog base units of the font the template was drawn for (8 points at
    // 96 dots per inch): at these the smallest window is
    // WindowPlacement::kMinimumSize.
    int baseWidth;
    int baseHeight;
    TemplateControl tabControl;
    TemplateControl searchButton;
    TemplateControl resultList;
    // The Found, Selected and Searched captions, each followed by its value.
    TemplateControl counters[6];
    // As high as a counter: the status line and the counters share one line
    // height.
    TemplateControl statusLine;
};

inline constexpr MainWindowTemplate kMainWindowTemplate{
    .size = QSize(414, 274),
    .baseWidth = 6,
    .baseHeight = 13,
    .tabControl = {ids::kTabControl, QRect(7, 7, 344, 107), kWidens},
    .searchButton = {ids::kSearchButton, QRect(357, 19, 50, 18), kMovesRight},
    .resultList = {ids::kResultList, QRect(7, 122, 400, 134), kWidensAndGrows},
    .counters = {{ids::kFoundCaption, QRect(359, 47, 48, 8), kMovesRight},
                 {ids::kFoundValue, QRect(359, 57, 48, 8), kMovesRight},
                 {ids::kSelectedCaption, QRect(359, 71, 48, 8), kMovesRight},
                 {ids::kSelectedValue, QRect(359, 81, 48, 8), kMovesRight},
                 {ids::kSearchedCaption, QRect(359, 94, 48, 8), kMovesRight},
                 {ids::kSearchedValue, QRect(359, 105, 48, 8), kMovesRight}},
    .statusLine = {ids::kStatusLine, QRect(7, 261, 400, 8), kWidensAndMovesDown},
};

// The three option pages (dialogs 162 to 164) share one template size.
inline constexpr QSize kOptionPageSize(335, 90);

// Page "Search": the boxes widen and the three buttons move with the tab
// control's right edge.
struct SearchPageTemplate {
    TemplateControl patternBox;
    TemplateControl locationsBox;
    TemplateControl browse;
    TemplateControl append;
    TemplateControl searchForFolders;
    TemplateControl searchOnlyFolders;
    TemplateControl noSubdirectory;
    TemplateControl matchCase;
    TemplateControl searchOnlyTitle;
    TemplateControl clearResults;
    TemplateControl patternLabel;
    TemplateControl locationsLabel;
};

inline constexpr SearchPageTemplate kSearchPageTemplate{
    .patternBox = {ids::kPatternBox, QRect(48, 10, 261, 100), kWidens},
    .locationsBox = {ids::kLocationsBox, QRect(48, 29, 199, 100), kWidens},
    .browse = {ids::kBrowseButton, QRect(250, 28, 60, 14), kMovesRight},
    .append = {ids::kAppendLocationButton, QRect(311, 28, 17, 14), kMovesRight},
    .searchForFolders = {ids::kSearchForFolders, QRect(48, 48, 125, 10)},
    .searchOnlyFolders = {ids::kSearchOnlyFolders, QRect(48, 61, 125, 10)},
    .noSubdirectory = {ids::kNoSubdirectory, QRect(48, 73, 125, 10)},
    .matchCase = {ids::kMatchCase, QRect(176, 48, 125, 10)},
    .searchOnlyTitle = {ids::kSearchOnlyTitle, QRect(176, 61, 125, 10)},
    .clearResults = {ids::kClearResultsButton, QRect(311, 9, 17, 14), kMovesRight},
    .patternLabel = {ids::kPatternLabel, QRect(7, 11, 37, 8)},
    .locationsLabel = {ids::kLocationsLabel, QRect(7, 31, 37, 8)},
};

// Page "Date/Size"; nothing on it follows the edges.
struct DateSizePageTemplate {
    TemplateControl searchForDate;
    TemplateControl today;
    TemplateControl dateFrom;
    TemplateControl timeFrom;
    TemplateControl dateTo;
    TemplateControl timeTo;
    TemplateControl searchForSize;
    TemplateControl sizeFrom;
    TemplateControl sizeFromUnit;
    TemplateControl sizeTo;
    TemplateControl sizeToUnit;
    TemplateControl dateFromLabel;
    TemplateControl dateToLabel;
    TemplateControl sizeFromLabel;
    TemplateControl sizeToLabel;
    TemplateControl divider;  // the line between the date and the size options
};

inline constexpr DateSizePageTemplate kDateSizePageTemplate{
    .searchForDate = {ids::kSearchForDate, QRect(7, 7, 77, 10)},
    .today = {ids::kTodayButton, QRect(88, 7, 37, 14)},
    .dateFrom = {ids::kDateFrom, QRect(7, 30, 66, 15)},
    .timeFrom = {ids::kTimeFrom, QRect(76, 30, 50, 15)},
    .dateTo = {ids::kDateTo, QRect(7, 61, 66, 15)},
    .timeTo = {ids::kTimeTo, QRect(76, 61, 50, 15)},
    .searchForSize = {ids::kSearchForSize, QRect(144, 7, 77, 10)},
    .sizeFrom = {ids::kSizeFrom, QRect(144, 30, 40, 13)},
    .sizeFromUnit = {ids::kSizeFromUnit, QRect(190, 30, 27, 60)},
    .sizeTo = {ids::kSizeTo, QRect(144, 61, 40, 13)},
    .sizeToUnit = {ids::kSizeToUnit, QRect(190, 61, 27, 60)},
    .dateFromLabel = {ids::kDateFromLabel, QRect(7, 19, 71, 8)},
    .dateToLabel = {ids::kDateToLabel, QRect(7, 50, 71, 8)},
    .sizeFromLabel = {ids::kSizeFromLabel, QRect(144, 19, 40, 8)},
    .sizeToLabel = {ids::kSizeToLabel, QRect(144, 50, 40, 8)},
    .divider = {-1, QRect(134, 7, 1, 76), kStays, 2},
};

// Page "Search In Files"; nothing on it follows the edges.
struct SearchInFilesPageTemplate {
    TemplateControl searchContent;
    TemplateControl contentBox;
    TemplateControl matchCase;
};

inline constexpr SearchInFilesPageTemplate kSearchInFilesPageTemplate{
    .searchContent = {ids::kSearchContent, QRect(7, 11, 62, 10)},
    .contentBox = {ids::kContentBox, QRect(73, 10, 223, 100)},
    .matchCase = {ids::kContentMatchCase, QRect(73, 28, 125, 10)},
};

}  // namespace sorvane
