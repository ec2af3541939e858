#pragma once

// The dialog templates of the main window and of its three option pages, in
// dialog units: for each control its resource number, its rectangle and the
// edges it follows when the window is resized. The option pages' controls
// are the rows of their tables (options/option_table.h); the records here
// hold the rest. TemplateLayout places the controls from these records and
// rows, grows them where a text needs more room and makes them follow the
// edges as they say.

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

// The option pages' own controls are the rows of options/option_table.h,
// each with its rectangle and anchor. What a page shows besides them:

// Page "Date/Size": the line between the date and the size options.
inline constexpr TemplateControl kDateSizeDivider{-1, QRect(134, 7, 1, 76), kStays, 2};

}  // namespace sorvane
