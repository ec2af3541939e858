#pragma once

#include <functional>

#include "ui/option_page.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace sorvane {

class PlatformServices;
struct SearchOptions;

// Page "Search" (dialog 162): the "Search for" and "Search in" boxes, Browse,
// "+", "R" and the name options. The boxes and the three buttons keep their
// distance to the page's right edge when the tab control widens.
class CSearch : public OptionPage {
    Q_OBJECT

public:
    // `browseTitle` gives the folder chooser's title line.
    CSearch(const DialogUnits& units, PlatformServices& services,
            std::function<QString()> browseTitle, QWidget* parent = nullptr);

    // "Search only Folders" follows "Search for Folders".
    void UpdateControls();
    // Reads the two box texts and the five options of this page into
    // `options`.
    void ReadInto(SearchOptions& options) const;
    // Sets the five options of this page from `options` and refreshes the
    // dependent controls; the box texts stay, the histories hold them.
    void Apply(const SearchOptions& options);
    // Unchecks every check box; the two boxes keep their texts.
    void ResetControls();
    // Asks for a folder and puts it into "Search in": replacing the text, or
    // with `append` adding it unless it is already one of the locations.
    void BrowseForLocation(bool append);

    QComboBox* PatternBox() const { return m_patternBox; }
    QComboBox* LocationsBox() const { return m_locationsBox; }
    QPushButton* BrowseButton() const { return m_browse; }
    QPushButton* AppendButton() const { return m_append; }
    QPushButton* ClearResultsButton() const { return m_clearResults; }
    QCheckBox* SearchForFolders() const { return m_searchForFolders; }
    QCheckBox* SearchOnlyFolders() const { return m_searchOnlyFolders; }
    QCheckBox* NoSubdirectory() const { return m_noSubdirectory; }
    QCheckBox* MatchCase() const { return m_matchCase; }
    QCheckBox* SearchOnlyTitle() const { return m_searchOnlyTitle; }
    QLabel* PatternLabel() const { return m_patternLabel; }
    QLabel* LocationsLabel() const { return m_locationsLabel; }

signals:
    // The "R" button was pressed.
    void ClearResultsClicked();

private:
    PlatformServices& m_services;
    std::function<QString()> m_browseTitle;
    QComboBox* m_patternBox;
    QComboBox* m_locationsBox;
    QPushButton* m_browse;
    QPushButton* m_append;
    QCheckBox* m_searchForFolders;
    QCheckBox* m_searchOnlyFolders;
    QCheckBox* m_noSubdirectory;
    QCheckBox* m_matchCase;
    QCheckBox* m_searchOnlyTitle;
    QPushButton* m_clearResults;
    QLabel* m_patternLabel;
    QLabel* m_locationsLabel;
};

}  // namespace sorvane
