/*
 * Turns presses of the page's buttons into a folder choice or a signal: one button replaces the
 * location text, one appends to it, and the clear button only emits ClearResultsClicked for others
 * to act on.
 */
#include "ui/search_page.h"

#include <QFile>

#include "platform/shell/platform_services.h"
#include "ui/location_list.h"

namespace sorvane {

CSearch::CSearch(const DialogUnits& units, PlatformServices& services,
                 std::function<QString()> browseTitle, QWidget* parent)
    : OptionPage(units, SearchPageRows(), parent),
      m_services(services),
      m_browseTitle(std::move(browseTitle)) {
    connect(Find<QPushButton>(ids::kBrowseButton), &QPushButton::clicked, this,
            [this] { BrowseForLocation(false); });
    connect(Find<QPushButton>(ids::kAppendLocationButton), &QPushButton::clicked, this,
            [this] { BrowseForLocation(true); });
    connect(ClearResultsButton(), &QPushButton::clicked, this, &CSearch::ClearResultsClicked);
}

void CSearch::BrowseForLocation(bool append) {
    QComboBox& locations = *LocationsBox();
    const QString current = locations.currentText();
    // The title is fetched at each call, so it follows a language change. The service takes and
    // returns file names as bytes, hence encodeName here and decodeName below.
    const auto chosen =
        m_services.ChooseFolder(this, m_browseTitle(), QFile::encodeName(current).toStdString());
    if (!chosen)
        return;
    const QString folder = QFile::decodeName(QByteArray::fromStdString(*chosen));
    const QString text = append ? AppendedLocation(current, folder) : folder;
    // Setting an equal text would still move the cursor and drop the undo history.
    if (text != current)
        locations.setEditText(text);
}

}  // namespace sorvane
