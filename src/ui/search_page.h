#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include <functional>

#include "texts/resource_ids.h"
#include "ui/option_page.h"

namespace sorvane {

class PlatformServices;

// Page "Search" (dialog 162): the "Search for" and "Search in" boxes, Browse,
// "+", "R" and the name options (SearchPageRows). The boxes and the three
// buttons keep their distance to the page's right edge when the tab control
// widens (their rows' anchors).
class CSearch : public OptionPage {
    Q_OBJECT

public:
    // `browseTitle` gives the folder chooser's title line.
    CSearch(const DialogUnits& units, PlatformServices& services,
            std::function<QString()> browseTitle, QWidget* parent = nullptr);

    // Asks for a folder and puts it into "Search in": replacing the text, or
    // with `append` adding it unless it is already one of the locations.
    void BrowseForLocation(bool append);

    QComboBox* PatternBox() const { return Find<QComboBox>(ids::kPatternBox); }
    QComboBox* LocationsBox() const { return Find<QComboBox>(ids::kLocationsBox); }
    QPushButton* ClearResultsButton() const { return Find<QPushButton>(ids::kClearResultsButton); }
    QCheckBox* SearchForFolders() const { return Find<QCheckBox>(ids::kSearchForFolders); }
    QCheckBox* SearchOnlyFolders() const { return Find<QCheckBox>(ids::kSearchOnlyFolders); }
    QCheckBox* NoSubdirectory() const { return Find<QCheckBox>(ids::kNoSubdirectory); }
    QCheckBox* MatchCase() const { return Find<QCheckBox>(ids::kMatchCase); }
    QCheckBox* SearchOnlyTitle() const { return Find<QCheckBox>(ids::kSearchOnlyTitle); }

signals:
    // The "R" button was pressed.
    void ClearResultsClicked();

private:
    PlatformServices& m_services;
    std::function<QString()> m_browseTitle;
};

}  // namespace sorvane
