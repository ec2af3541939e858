// The English version of every numbered text (UTF-8).

#include "texts/text_ids.h"
#include "texts/text_table.h"

namespace sorvane {

namespace {

using namespace ids;

// Pairs each text number with its English wording in an array fixed at compile time, which
// EnglishTexts() hands out as a read-only view for lookup by number. The table is promised sorted
// by id, so a new row goes in at its numeric place: 221 is followed by 226, and the numbers
// between them have no text. Placeholders belong to the wording: 226 and 227 carry "%d", later
// messages "%1" and "%2", and a changed marker would no longer match the value meant for it.
// Adjacent literals join without a separator, so "Search " needs its final blank before "in:".
constexpr NumberedText kEnglish[] = {
    {kTextAbout, "About Sorvane"},
    {kTextBrowse, "Browse"},
    {kTextCancel, "Cancel"},
    {kTextClearHistory, "Clear History"},
    {kTextCopy, "Copy"},
    {kTextToday, "Today"},
    {kTextDelete, "Delete"},
    {kTextNoResults, "Your search has no results!"},
    {kTextExamplesMessage,
     "Examples:\n\nSearch for:\n\nOR: file1;file2;file3\nAND: file1:file2:file3\n\nSearch "
     "in:\n\nAND: /home;/media/usb;/srv"},
    {kTextExamples, "Examples"},
    {kTextExit, "Exit"},
    {kTextMenuFile, "File"},
    {kTextFrom, "From"},
    {kTextMenuHelp, "Help"},
    {kTextFound, "Found"},
    {kTextLoadSettings, "Load Settings"},
    {kTextMatchCase, "Match Case"},
    {kTextNotInSubdirectory, "Search not in Subdirectory"},
    {kTextOpen, "Open"},
    {kTextMenuOptions, "Options"},
    {kTextProperties, "Properties"},
    {kTextReady, "Ready"},
    {kTextSaveSettings, "Save Settings"},
    {kTextSearchButton, "Search"},
    {kTextSearchFor, "Search for:"},
    {kTextSearchForDate, "Search for Date"},
    {kTextSearchForFolders, "Search for Folders"},
    {kTextSearchForSize, "Search For Size"},
    {kTextSearchIn, "Search in:"},
    {kTextSearchContent, "Search content"},
    {kTextSearchInProgress, "Search in Progress ..."},
    {kTextColumnAttributes, "Attributes"},
    {kTextColumnDateCreated, "Date Created"},
    {kTextColumnDirectory, "Directory"},
    {kTextColumnFile, "File"},
    {kTextColumnDateModified, "Date Modified"},
    {kTextColumnSize, "Size"},
    {kTextColumnType, "Filetype"},
    {kTextSearchOnlyFolders, "Search only for Folders"},
    {kTextSearchOnlyTitle, "Search only Title"},
    {kTextSelected, "Selected"},
    {kTextOpenFolder, "Open Folder"},
    {kTextSearched, "Searched"},
    {kTextTabDateSize, "Date/Size"},
    {kTextTabSearch, "Search"},
    {kTextTo, "To"},
    {kTextExecuteFiles, "Execute %d files?"},
    {kTextNotSearched, "%d not searched"},
    {kTextStartFolderMissing, "This folder does not exist:"},
    {kTextStartFolderUnusable,
     "This folder cannot be put into \"Search in:\", as its path contains \";\" or begins or ends "
     "with a blank:"},
    {kTextStartFileUnreadable, "This search file cannot be read:"},
    {kTextStartNotSearchFile, "This is neither a folder nor a search file (.qvr):"},
    {kTextNotSearchFile, "This file is not a search file:"},
    {kTextTrashOne, "Move \"%1\" to the trash?"},
    {kTextTrashMany, "Move these %1 entries to the trash?"},
    {kTextDeleteOne, "Delete \"%1\" permanently? It cannot be restored."},
    {kTextDeleteMany, "Delete these %1 entries permanently? They cannot be restored."},
    {kTextSettingsCopyKept,
     "The settings file was damaged, so the settings were reset. The old file is kept as:\n%1"},
    {kTextSettingsNotKept,
     "The settings file is damaged, so the settings were reset. It could not be kept aside, so "
     "it is left as it is and changes to the settings will not be stored:\n%1"},
    {kTextSettingsNotSaved, "The settings could not be saved:\n%1\n\n%2"},
    {kTextExportResults, "Export Results…"},
    {kTextExportPath, "Path"},
    {kTextAppendLocationTip, "Add a folder to the locations"},
    {kTextClearResultsTip, "Clear the results"},
    {kTextStatusLineName, "Status line"},
    {kTextResultListName, "Results"},
    {kTextSizeUnitName, "Unit"},
    {kTextSortBy, "Sort by"},
    {kTextPatterns, "Patterns:"},
    {kTextPatternTerms, "Terms"},
    {kTextPatternWildcards, "Wildcards"},
    {kTextPatternRegularExpression, "Regular expression"},
    {kTextPatternUnusable, "The text of \"%1\" cannot be used as a pattern:\n%2"},
    {kTextContentForm, "Find:"},
    {kTextContentFormText, "This text"},
    {kTextContentFormAllWords, "All of these words"},
    {kTextContentFormExpression, "Regular expression"},
    {kTextContentEncoding, "Encoding:"},
    {kTextContentEncodingLatin1, "Latin-1 bytes"},
    {kTextContentEncodingUtf8, "UTF-8"},
    {kTextContentEncodingAny, "Any"},
    {kTextSearchInDocuments, "Search inside documents and archives"},
    {kTextPropertiesPermissions, "Permissions"},
    {kTextOpenerNotUnderstood, "The desktop's opener did not understand the request."},
    {kTextOpenerEntryMissing, "The entry does not exist or cannot be reached."},
    {kTextOpenerNoProgram, "No program is set up to open this kind of entry."},
    {kTextOpenerProgramFailed, "The program for this entry could not be started."},
    {kTextOpenerExitCode, "The desktop's opener failed (exit code %1)."},
    {kTextOpenerStopped, "The desktop's opener was stopped (signal %1)."},
    {kTextOpenerNotStarted, "The desktop's opener %1 could not be started: %2"},
};

}  // namespace

// Wraps the array's address and length in a span, so no text is copied and nothing is allocated.
// Rows have to be found by id and not by position: ids 166 to 183 sit at indexes 0 to 17, but 185
// follows at index 18, so subtracting 166 from an id stops working there. The view stays valid for
// the whole run, because the array and the literals its string_views point to have static storage.
std::span<const NumberedText> EnglishTexts() {
    // The array converts to the span implicitly and its length comes from the initializer, so a
    // new row needs no count changed here. Sizes of the texts are in bytes: "Export Results…" has
    // 15 characters but 17 bytes, as the ellipsis takes three in UTF-8.
    return kEnglish;
}

}  // namespace sorvane
