#pragma once

// Resource numbers of Sorvane's windows, controls, commands, menus and
// pictures. Tests and code find a control by its number (the widget's
// objectName is the decimal number, see ControlName()). Text numbers live in
// texts/text_ids.h.

#include <string>

namespace sorvane::ids {

// Pictures.
inline constexpr int kIconApp = 100;
inline constexpr int kBitmapAboutPicture = 101;  // 128 by 128
inline constexpr int kBitmapSizeGrip = 102;      // 8 by 8
inline constexpr int kBitmapAboutBanner = 105;   // 204 by 30

// Dialogs and menus.
inline constexpr int kDialogAbout = 158;
inline constexpr int kDialogDateSize = 159;
inline constexpr int kDialogMain = 160;
inline constexpr int kDialogSearch = 162;
inline constexpr int kDialogSearchInFiles = 163;
inline constexpr int kMenuContext = 164;
inline constexpr int kMenuMain = 165;

// Main window.
inline constexpr int kEtchedLine = 115;
inline constexpr int kSizeGrip = 124;
inline constexpr int kSearchButton = 125;
inline constexpr int kFoundValue = 126;
inline constexpr int kFoundCaption = 129;
inline constexpr int kResultList = 130;
inline constexpr int kSelectedValue = 135;
inline constexpr int kSelectedCaption = 136;
inline constexpr int kStatusLine = 137;
inline constexpr int kTabControl = 138;
inline constexpr int kSearchedValue = 139;
inline constexpr int kSearchedCaption = 140;

// Page "Search" (CSearch).
inline constexpr int kBrowseButton = 106;
inline constexpr int kAppendLocationButton = 107;  // "+"
inline constexpr int kMatchCase = 114;
inline constexpr int kNoSubdirectory = 117;
inline constexpr int kLocationsBox = 119;
inline constexpr int kSearchForFolders = 127;
inline constexpr int kPatternBox = 131;
inline constexpr int kSearchOnlyFolders = 132;
inline constexpr int kSearchOnlyTitle = 133;
inline constexpr int kClearResultsButton = 134;  // "R"
inline constexpr int kPatternLabel = 141;
inline constexpr int kLocationsLabel = 144;
inline constexpr int kPatternModeLabel = 116;
inline constexpr int kPatternModeList = 118;  // "Patterns:"

// Page "Date/Size" (CDateSize).
inline constexpr int kDateFrom = 108;
inline constexpr int kDateTo = 109;
inline constexpr int kDateFromLabel = 110;
inline constexpr int kDateToLabel = 112;
inline constexpr int kSearchForDate = 142;
inline constexpr int kSearchForSize = 143;
inline constexpr int kTodayButton = 146;
inline constexpr int kSizeFromLabel = 147;
inline constexpr int kSizeFrom = 149;
inline constexpr int kSizeFromUnit = 150;
inline constexpr int kSizeTo = 151;
inline constexpr int kSizeToUnit = 152;
inline constexpr int kSizeToLabel = 153;
inline constexpr int kTimeFrom = 155;
inline constexpr int kTimeTo = 156;

// Page "Search In Files" (CSearchInFiles).
inline constexpr int kSearchContent = 145;
inline constexpr int kContentBox = 128;
inline constexpr int kContentMatchCase = 148;
inline constexpr int kContentFormLabel = 120;
inline constexpr int kContentFormList = 121;  // "Find:"
inline constexpr int kContentEncodingLabel = 122;
inline constexpr int kContentEncodingList = 123;  // "Encoding:"
inline constexpr int kSearchInDocuments = 171;

// About box.
inline constexpr int kAboutPicture = 111;
inline constexpr int kAboutWebButton = 157;

// Commands.
inline constexpr int kCmdExit = 33000;
inline constexpr int kCmdLoadSettings = 33001;
inline constexpr int kCmdSaveSettings = 33002;
inline constexpr int kCmdAbout = 33003;
inline constexpr int kCmdExamples = 33004;
inline constexpr int kCmdEnglish = 33006;
inline constexpr int kCmdGerman = 33007;
inline constexpr int kCmdJapanese = 33008;
inline constexpr int kCmdCopy = 33009;
inline constexpr int kCmdDelete = 33010;
inline constexpr int kCmdOpen = 33011;
inline constexpr int kCmdProperties = 33012;
inline constexpr int kCmdShowFolder = 33013;
inline constexpr int kCmdClearHistory = 33014;
inline constexpr int kCmdExportResults = 33015;
inline constexpr int kCmdHelp = 57670;

// The objectName a widget, action or menu with resource number `id` carries.
inline std::string ControlName(int id) {
    return std::to_string(id);
}

}  // namespace sorvane::ids
