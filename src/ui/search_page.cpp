#include "ui/search_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "engine/search_options.h"
#include "platform/shell/platform_services.h"
#include "ui/dialog_templates.h"
#include "ui/location_list.h"

namespace sorvane {

CSearch::CSearch(const DialogUnits& units, PlatformServices& services,
                 std::function<QString()> browseTitle, QWidget* parent)
    : OptionPage(units, parent), m_services(services), m_browseTitle(std::move(browseTitle)) {
    // Created in template order, which is the Tab order.
    m_patternBox = Place(EditableList(), kSearchPageTemplate.patternBox);
    m_locationsBox = Place(EditableList(), kSearchPageTemplate.locationsBox);
    m_browse = Place(new QPushButton(QStringLiteral("Browse"), this), kSearchPageTemplate.browse);
    m_append = Place(new QPushButton(QStringLiteral("+"), this), kSearchPageTemplate.append);
    m_searchForFolders = Place(new QCheckBox(QStringLiteral("Search for Folders"), this),
                               kSearchPageTemplate.searchForFolders);
    m_searchOnlyFolders = Place(new QCheckBox(QStringLiteral("Search only Folders"), this),
                                kSearchPageTemplate.searchOnlyFolders);
    m_noSubdirectory = Place(new QCheckBox(QStringLiteral("No Subdirectory"), this),
                             kSearchPageTemplate.noSubdirectory);
    m_matchCase =
        Place(new QCheckBox(QStringLiteral("Match case"), this), kSearchPageTemplate.matchCase);
    m_searchOnlyTitle = Place(new QCheckBox(QStringLiteral("Search only Title"), this),
                              kSearchPageTemplate.searchOnlyTitle);
    m_clearResults =
        Place(new QPushButton(QStringLiteral("R"), this), kSearchPageTemplate.clearResults);
    m_patternLabel =
        Place(new QLabel(QStringLiteral("Search for:"), this), kSearchPageTemplate.patternLabel);
    m_locationsLabel =
        Place(new QLabel(QStringLiteral("Search in:"), this), kSearchPageTemplate.locationsLabel);

    // A screen reader names each box by its label.
    m_patternLabel->setBuddy(m_patternBox);
    m_locationsLabel->setBuddy(m_locationsBox);

    connect(m_searchForFolders, &QCheckBox::clicked, this, &CSearch::UpdateControls);
    connect(m_browse, &QPushButton::clicked, this, [this] { BrowseForLocation(false); });
    connect(m_append, &QPushButton::clicked, this, [this] { BrowseForLocation(true); });
    connect(m_clearResults, &QPushButton::clicked, this, &CSearch::ClearResultsClicked);
    m_searchOnlyFolders->setEnabled(false);
}

void CSearch::UpdateControls() {
    if (m_searchForFolders->isChecked()) {
        m_searchOnlyFolders->setEnabled(true);
    } else {
        m_searchOnlyFolders->setChecked(false);
        m_searchOnlyFolders->setEnabled(false);
    }
}

void CSearch::ReadInto(SearchOptions& options) const {
    options.patternText = BoxText(*m_patternBox);
    options.locationsText = BoxText(*m_locationsBox);
    options.searchForFolders = m_searchForFolders->isChecked();
    options.searchOnlyFolders = m_searchOnlyFolders->isChecked();
    options.noSubdirectory = m_noSubdirectory->isChecked();
    options.matchCase = m_matchCase->isChecked();
    options.searchOnlyTitle = m_searchOnlyTitle->isChecked();
}

void CSearch::Apply(const SearchOptions& options) {
    m_searchForFolders->setChecked(options.searchForFolders);
    m_searchOnlyFolders->setChecked(options.searchOnlyFolders);
    m_noSubdirectory->setChecked(options.noSubdirectory);
    m_matchCase->setChecked(options.matchCase);
    m_searchOnlyTitle->setChecked(options.searchOnlyTitle);
    UpdateControls();
}

void CSearch::ResetControls() {
    for (QCheckBox* box : {m_searchForFolders, m_searchOnlyFolders, m_noSubdirectory, m_matchCase,
                           m_searchOnlyTitle})
        box->setChecked(false);
    UpdateControls();
}

void CSearch::BrowseForLocation(bool append) {
    const QString current = m_locationsBox->currentText();
    const auto chosen =
        m_services.ChooseFolder(this, m_browseTitle(), QFile::encodeName(current).toStdString());
    if (!chosen)
        return;
    const QString folder = QFile::decodeName(QByteArray::fromStdString(*chosen));
    const QString text = append ? AppendedLocation(current, folder) : folder;
    if (text != current)
        m_locationsBox->setEditText(text);
}

}  // namespace sorvane
