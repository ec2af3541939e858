// The German version of every numbered text (UTF-8).

#include "texts/text_ids.h"
#include "texts/text_table.h"

namespace sorvane {

namespace {

using namespace ids;

// Supplies the German wording under the numbers the other languages use, so kTextAbout gives "Über
// Sorvane" here and "About Sorvane" in the English table. GermanTexts() exposes the whole array,
// whose rows must stay in ascending id order. One English wording can need two here: "Search" is
// "Suche" on the button (198) but "Suchen" on the tab (219), and "Regular expression" is
// "Regulärer Ausdruck" (323) or "Regulären Ausdruck" (333), so such rows cannot share a number.
// Messages also quote labels: "Suchen in:" in kTextExamplesMessage and kTextStartFolderUnusable
// repeats kTextSearchIn and has to change with it.
constexpr NumberedText kGerman[] = {
    {kTextAbout, "Über Sorvane"},
    {kTextBrowse, "Ordner suchen"},
    {kTextCancel, "Abbrechen"},
    {kTextClearHistory, "Verlauf löschen"},
    {kTextCopy, "Kopieren"},
    {kTextToday, "Heute"},
    {kTextDelete, "Löschen"},
    {kTextNoResults, "Unter der angegebenen Suche konnte\nleider nichts gefunden werden!"},
    {kTextExamplesMessage,
     "Beispiele:\n\nSuchen:\n\nODER: datei1;datei2;datei3\nUND: datei1:datei2:datei3\n\nSuchen "
     "in:\n\nUND: /home;/media/usb;/srv"},
    {kTextExamples, "Beispiele"},
    {kTextExit, "Beenden"},
    {kTextMenuFile, "Datei"},
    {kTextFrom, "Von"},
    {kTextMenuHelp, "Hilfe"},
    {kTextFound, "Gefunden"},
    {kTextLoadSettings, "Einstellungen laden"},
    {kTextMatchCase, "Groß und Kleinschreibung beachten"},
    {kTextNotInSubdirectory, "Nicht in Unterverzeichnis suchen"},
    {kTextOpen, "Öffnen"},
    {kTextMenuOptions, "Optionen"},
    {kTextProperties, "Eigenschaften"},
    {kTextReady, "Bereit"},
    {kTextSaveSettings, "Einstellungen speichern"},
    {kTextSearchButton, "Suche"},
    {kTextSearchFor, "Suchen:"},
    {kTextSearchForDate, "Nach Datum suchen"},
    {kTextSearchForFolders, "Nach Ordnern suchen"},
    {kTextSearchForSize, "Nach Größe suchen"},
    {kTextSearchIn, "Suchen in:"},
    {kTextSearchContent, "Inhalt suchen"},
    {kTextSearchInProgress, "Suche in Arbeit ..."},
    {kTextColumnAttributes, "Attribute"},
    {kTextColumnDateCreated, "Erstellt am"},
    {kTextColumnDirectory, "Verzeichnis"},
    {kTextColumnFile, "Datei"},
    {kTextColumnDateModified, "Geändert am"},
    {kTextColumnSize, "Größe"},
    {kTextColumnType, "Dateityp"},
    {kTextSearchOnlyFolders, "Nur nach Ordnern suchen"},
    {kTextSearchOnlyTitle, "Nur nach Titel suchen"},
    {kTextSelected, "Markiert"},
    {kTextOpenFolder, "Ordner öffnen"},
    {kTextSearched, "Durchsucht"},
    {kTextTabDateSize, "Datum/Größe"},
    {kTextTabSearch, "Suchen"},
    {kTextTo, "Bis"},
    {kTextExecuteFiles, "Möchten Sie %d Dateien ausführen?"},
    {kTextNotSearched, "%d nicht durchsucht"},
    {kTextStartFolderMissing, "Dieser Ordner existiert nicht:"},
    {kTextStartFolderUnusable,
     "Dieser Ordner kann nicht in \"Suchen in:\" stehen, da sein Pfad \";\" enthält oder mit einem "
     "Leerzeichen beginnt oder endet:"},
    {kTextStartFileUnreadable, "Diese Suchdatei kann nicht gelesen werden:"},
    {kTextStartNotSearchFile, "Dies ist weder ein Ordner noch eine Suchdatei (.qvr):"},
    {kTextNotSearchFile, "Diese Datei ist keine Suchdatei:"},
    {kTextTrashOne, "\"%1\" in den Papierkorb verschieben?"},
    {kTextTrashMany, "Diese %1 Einträge in den Papierkorb verschieben?"},
    {kTextDeleteOne, "\"%1\" endgültig löschen? Dies kann nicht rückgängig gemacht werden."},
    {kTextDeleteMany,
     "Diese %1 Einträge endgültig löschen? Dies kann nicht rückgängig gemacht werden."},
    {kTextSettingsCopyKept,
     "Die Einstellungsdatei war beschädigt, daher wurden die Einstellungen zurückgesetzt. Die "
     "alte Datei ist aufbewahrt als:\n%1"},
    {kTextSettingsNotKept,
     "Die Einstellungsdatei ist beschädigt, daher wurden die Einstellungen zurückgesetzt. Sie "
     "konnte nicht beiseitegelegt werden; sie bleibt unverändert, und Änderungen der "
     "Einstellungen werden nicht gespeichert:\n%1"},
    {kTextSettingsNotSaved, "Die Einstellungen konnten nicht gespeichert werden:\n%1\n\n%2"},
    {kTextExportResults, "Ergebnisse exportieren…"},
    {kTextExportPath, "Pfad"},
    {kTextAppendLocationTip, "Einen Ordner zu den Suchorten hinzufügen"},
    {kTextClearResultsTip, "Ergebnisliste leeren"},
    {kTextStatusLineName, "Statuszeile"},
    {kTextResultListName, "Ergebnisse"},
    {kTextSizeUnitName, "Einheit"},
    {kTextSortBy, "Sortieren nach"},
    {kTextPatterns, "Muster:"},
    {kTextPatternTerms, "Begriffe"},
    {kTextPatternWildcards, "Platzhalter"},
    {kTextPatternRegularExpression, "Regulärer Ausdruck"},
    {kTextPatternUnusable, "Der Text in „%1“ ist als Muster nicht verwendbar:\n%2"},
    {kTextContentForm, "Finden:"},
    {kTextContentFormText, "Diesen Text"},
    {kTextContentFormAllWords, "Alle diese Wörter"},
    {kTextContentFormExpression, "Regulären Ausdruck"},
    {kTextContentEncoding, "Kodierung:"},
    {kTextContentEncodingLatin1, "Latin-1-Bytes"},
    {kTextContentEncodingUtf8, "UTF-8"},
    {kTextContentEncodingAny, "Beliebig"},
    {kTextSearchInDocuments, "In Dokumenten und Archiven suchen"},
    {kTextPropertiesPermissions, "Zugriffsrechte"},
    {kTextOpenerNotUnderstood,
     "Das Öffnen-Programm des Desktops hat die Anfrage nicht verstanden."},
    {kTextOpenerEntryMissing, "Der Eintrag existiert nicht oder ist nicht erreichbar."},
    {kTextOpenerNoProgram, "Für diese Art von Eintrag ist kein Programm eingerichtet."},
    {kTextOpenerProgramFailed, "Das Programm für diesen Eintrag konnte nicht gestartet werden."},
    {kTextOpenerExitCode, "Das Öffnen-Programm des Desktops ist fehlgeschlagen (Exit-Code %1)."},
    {kTextOpenerStopped, "Das Öffnen-Programm des Desktops wurde abgebrochen (Signal %1)."},
    {kTextOpenerNotStarted,
     "Das Öffnen-Programm %1 des Desktops konnte nicht gestartet werden: %2"},
};

}  // namespace

// Hands out the rows as stored, with "%d", "%1" and "%2" still in place, so filling them in is
// left to whoever uses the text. A numbered marker may stand wherever the sentence needs it, as
// long as its number keeps its meaning: in kTextOpenerNotStarted "%1" is the program and "%2" the
// system's reason, and German puts "des Desktops" after "%1" where English has "The desktop's
// opener" before it. The array itself has internal linkage, so other source files reach it through
// this function.
std::span<const NumberedText> GermanTexts() {
    // The span only refers to the array and does not own it. That works because the array lives at
    // namespace scope; a non-static local array would be gone once the function returned. Text
    // lengths count UTF-8 bytes, so "Größe" has 5 letters but a size of 7, and cutting at a byte
    // position could split a letter.
    return kGerman;
}

}  // namespace sorvane
