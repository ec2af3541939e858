#pragma once

// Numbers of the texts that change with the language (texts/language_texts.h
// looks them up). The comment after each says where the text appears.

namespace sorvane::ids {

inline constexpr int kTextAbout = 166;         // menu item About (33003); caption of the About box
inline constexpr int kTextBrowse = 167;        // button 106; title line of the folder browser
inline constexpr int kTextCancel = 168;        // Search button 125 while a search runs
inline constexpr int kTextClearHistory = 169;  // menu item 33014
inline constexpr int kTextCopy = 170;          // context-menu item 33009
inline constexpr int kTextToday = 171;         // button 146
inline constexpr int kTextDelete = 172;        // context-menu item 33010
inline constexpr int kTextNoResults = 173;     // message after a search that found nothing
inline constexpr int kTextExamplesMessage = 174;     // the Examples message
inline constexpr int kTextExamples = 175;            // menu item 33004
inline constexpr int kTextExit = 176;                // menu item 33000
inline constexpr int kTextMenuFile = 177;            // menu bar title at position 0
inline constexpr int kTextFrom = 178;                // labels 110 and 147
inline constexpr int kTextMenuHelp = 179;            // menu bar title at position 2
inline constexpr int kTextFound = 180;               // caption 129
inline constexpr int kTextLoadSettings = 181;        // menu item 33001
inline constexpr int kTextMatchCase = 182;           // check boxes 114 and 148
inline constexpr int kTextNotInSubdirectory = 183;   // check box 117
inline constexpr int kTextOpen = 185;                // context-menu item 33011
inline constexpr int kTextMenuOptions = 186;         // menu bar title at position 1
inline constexpr int kTextProperties = 188;          // context-menu item 33012
inline constexpr int kTextReady = 190;               // status line while no search runs
inline constexpr int kTextSaveSettings = 197;        // menu item 33002
inline constexpr int kTextSearchButton = 198;        // Search button 125 while no search runs
inline constexpr int kTextSearchFor = 199;           // label 141
inline constexpr int kTextSearchForDate = 200;       // check box 142
inline constexpr int kTextSearchForFolders = 201;    // check box 127
inline constexpr int kTextSearchForSize = 202;       // check box 143
inline constexpr int kTextSearchIn = 203;            // label 144
inline constexpr int kTextSearchContent = 204;       // check box 145; title of tab 2
inline constexpr int kTextSearchInProgress = 205;    // status line while a search runs
inline constexpr int kTextColumnAttributes = 206;    // title of result column 3
inline constexpr int kTextColumnDateCreated = 207;   // title of result column 6
inline constexpr int kTextColumnDirectory = 208;     // title of result column 1
inline constexpr int kTextColumnFile = 209;          // title of result column 0
inline constexpr int kTextColumnDateModified = 210;  // title of result column 5
inline constexpr int kTextColumnSize = 211;          // title of result column 2
inline constexpr int kTextColumnType = 212;          // title of result column 4
inline constexpr int kTextSearchOnlyFolders = 213;   // check box 132
inline constexpr int kTextSearchOnlyTitle = 214;     // check box 133
inline constexpr int kTextSelected = 215;            // caption 136
inline constexpr int kTextOpenFolder = 216;          // context-menu item 33013
inline constexpr int kTextSearched = 217;            // caption 140
inline constexpr int kTextTabDateSize = 218;         // title of tab 1
inline constexpr int kTextTabSearch = 219;           // title of tab 0
inline constexpr int kTextTo = 221;                  // labels 112 and 153
inline constexpr int kTextExecuteFiles =
    226;  // question before several files are opened at once; "%d" is the number of files
inline constexpr int kTextNotSearched =
    227;  // end of the status line when folders or files could not be searched; "%d" their number
// Messages about the paths of the command line, each followed by the path.
inline constexpr int kTextStartFolderMissing = 240;   // a folder that does not exist
inline constexpr int kTextStartFolderUnusable = 241;  // a folder "Search in:" cannot hold
inline constexpr int kTextStartFileUnreadable = 242;  // a search file that cannot be read
inline constexpr int kTextStartNotSearchFile = 243;   // a path neither a folder nor a .qvr
// A file that is no search file (no INI text), loaded from the command line
// or by "Load Settings"; followed by the path.
inline constexpr int kTextNotSearchFile = 244;
// Questions before the selected entries are moved to the trash or deleted for
// good: one entry ("%1" its name) or several ("%1" their number).
inline constexpr int kTextTrashOne = 250;
inline constexpr int kTextTrashMany = 251;
inline constexpr int kTextDeleteOne = 252;
inline constexpr int kTextDeleteMany = 253;
// Notices after the settings file was found damaged and the settings reset:
// "%1" is the path of the kept copy, or of the damaged file left as it is.
inline constexpr int kTextSettingsCopyKept = 260;
inline constexpr int kTextSettingsNotKept = 261;
// The settings file could not be written: "%1" its path, "%2" the system's
// reason.
inline constexpr int kTextSettingsNotSaved = 262;
// Writing the list's rows to a file.
inline constexpr int kTextExportResults = 270;  // menu item 33015
inline constexpr int kTextExportPath = 271;     // title of the full paths in an exported table
// Names a screen reader announces, and tool tips of the one-letter buttons.
inline constexpr int kTextAppendLocationTip = 300;  // tool tip and accessible name of button 107
inline constexpr int kTextClearResultsTip = 301;    // tool tip and accessible name of button 134
inline constexpr int kTextStatusLineName = 302;     // accessible name of the status line 137
inline constexpr int kTextResultListName = 303;     // accessible name of the result list 130
inline constexpr int kTextSizeUnitName = 304;       // accessible name of the unit lists 150 and 152
// Submenus of the result list's context menu.
inline constexpr int kTextSortBy = 310;  // the column titles, to sort the list by one
// The "Patterns:" list of the Search page: its label and its items, in the
// order of the stored numbers 0 to 2.
inline constexpr int kTextPatterns = 320;                  // label 116
inline constexpr int kTextPatternTerms = 321;              // item 0 of list 118
inline constexpr int kTextPatternWildcards = 322;          // item 1 of list 118
inline constexpr int kTextPatternRegularExpression = 323;  // item 2 of list 118
// A pattern that cannot be compiled, found when Search is pressed: "%1" names
// the box, "%2" is the reason the engine gives.
inline constexpr int kTextPatternUnusable = 324;
// The "Find:" and "Encoding:" lists of the Search content page: labels and
// items, in the order of the stored numbers 0 to 2.
inline constexpr int kTextContentForm = 330;            // label 120
inline constexpr int kTextContentFormText = 331;        // item 0 of list 121
inline constexpr int kTextContentFormAllWords = 332;    // item 1 of list 121
inline constexpr int kTextContentFormExpression = 333;  // item 2 of list 121
inline constexpr int kTextContentEncoding = 334;        // label 122
inline constexpr int kTextContentEncodingLatin1 = 335;  // item 0 of list 123
inline constexpr int kTextContentEncodingUtf8 = 336;    // item 1 of list 123
inline constexpr int kTextContentEncodingAny = 337;     // item 2 of list 123
// The check box that has the content test read documents and archives.
inline constexpr int kTextSearchInDocuments = 340;  // check box 171
// The properties sheet of our own, shown where no file manager answers: the
// title of its permissions column (the others are the result columns').
inline constexpr int kTextPropertiesPermissions = 350;
// Why the desktop's opener could not open an entry or an address: exit codes
// 1 to 4 of xdg-open, any other exit code ("%1"), a signal that stopped it
// ("%1") and a start that failed ("%1" the program, "%2" the system's reason).
inline constexpr int kTextOpenerNotUnderstood = 360;
inline constexpr int kTextOpenerEntryMissing = 361;
inline constexpr int kTextOpenerNoProgram = 362;
inline constexpr int kTextOpenerProgramFailed = 363;
inline constexpr int kTextOpenerExitCode = 364;
inline constexpr int kTextOpenerStopped = 365;
inline constexpr int kTextOpenerNotStarted = 366;
// The reasons a pattern cannot be compiled, as the regular-expression engine
// and the glob reader give them, for the messages in German and Japanese
// (the message in English shows the engine's own words as they come).
inline constexpr int kTextReasonMissingBracket = 370;      // "[" never closed
inline constexpr int kTextReasonMissingParenthesis = 371;  // "(" never closed
inline constexpr int kTextReasonUnexpectedParenthesis = 372;
inline constexpr int kTextReasonBadEscape = 373;
inline constexpr int kTextReasonBadCharacterClass = 374;
inline constexpr int kTextReasonBadCharacterRange = 375;
inline constexpr int kTextReasonTrailingBackslash = 376;
inline constexpr int kTextReasonRepeatArgument = 377;  // "*", "+", "?" with nothing before
inline constexpr int kTextReasonRepeatSize = 378;      // "{n,m}" out of order or too large
inline constexpr int kTextReasonRepeatOperator = 379;  // "**" and the like
inline constexpr int kTextReasonBadGroupOperator = 380;
inline constexpr int kTextReasonBadUtf8 = 381;
inline constexpr int kTextReasonBadNamedGroup = 382;
inline constexpr int kTextReasonTooLarge = 383;

// The titles of result columns 0 to 6.
inline constexpr int kColumnTitles[] = {
    kTextColumnFile, kTextColumnDirectory,    kTextColumnSize,       kTextColumnAttributes,
    kTextColumnType, kTextColumnDateModified, kTextColumnDateCreated};

}  // namespace sorvane::ids
