#include "ui/search_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "engine/search_options.h"
#include "platform/shell/platform_services.h"
#include "texts/resource_ids.h"
#include "ui/location_list.h"

namespace sorvane {
CSearch::CSearch(const DialogUnits& units, const QWidget& tabControl, PlatformServices& services,
                 std::function<QString()> browseTitle, QWidget* parent)
    : OptionPage(units, parent),
      m_tabControl(tabControl),
      m_services(services),
      m_browseTitle(std::move(browseTitle)) {
    // Created in template order, which is the Tab order.
    m_patternBox = Place(EditableList(), ids::kPatternBox, QRect(48, 10, 261, 100));
    m_locationsBox = Place(EditableList(), ids::kLocationsBox, QRect(48, 29, 199, 100));
    m_browse = Place(new QPushButton(QStringLiteral("Browse"), this), ids::kBrowseButton,
                     QRect(250, 28, 60, 14));
    m_append = Place(new QPushButton(QStringLiteral("+"), this), ids::kAppendLocationButton,
                     QRect(311, 28, 17, 14));
    m_searchForFolders = Place(new QCheckBox(QStringLiteral("Search for Folders"), this),
                               ids::kSearchForFolders, QRect(48, 48, 125, 10));
    m_searchOnlyFolders = Place(new QCheckBox(QStringLiteral("Search only Folders"), this),
                                ids::kSearchOnlyFolders, QRect(48, 61, 125, 10));
    m_noSubdirectory = Place(new QCheckBox(QStringLiteral("No Subdirectory"), this),
                             ids::kNoSubdirectory, QRect(48, 73, 125, 10));
    m_matchCase = Place(new QCheckBox(QStringLiteral("Match case"), this), ids::kMatchCase,
                        QRect(176, 48, 125, 10));
    m_searchOnlyTitle = Place(new QCheckBox(QStringLiteral("Search only Title"), this),
                              ids::kSearchOnlyTitle, QRect(176, 61, 125, 10));
    m_clearResults = Place(new QPushButton(QStringLiteral("R"), this), ids::kClearResultsButton,
                           QRect(311, 9, 17, 14));
    m_patternLabel = Place(new QLabel(QStringLiteral("Search for:"), this), ids::kPatternLabel,
                           QRect(7, 11, 37, 8));
    m_locationsLabel = Place(new QLabel(QStringLiteral("Search in:"), this), ids::kLocationsLabel,
                             QRect(7, 31, 37, 8));

    // A screen reader names each box by its label.
    m_patternLabel->setBuddy(m_patternBox);
    m_locationsLabel->setBuddy(m_locationsBox);

    for (const QWidget* control :
         {static_cast<QWidget*>(m_patternBox), static_cast<QWidget*>(m_locationsBox),
          static_cast<QWidget*>(m_browse), static_cast<QWidget*>(m_append),
          static_cast<QWidget*>(m_clearResults)})
        FollowsRightEdge(control);

    connect(m_searchForFolders, &QCheckBox::clicked, this, &CSearch::UpdateControls);
    connect(m_browse, &QPushButton::clicked, this, [this] { BrowseForLocation(false); });
    connect(m_append, &QPushButton::clicked, this, [this] { BrowseForLocation(true); });
    connect(m_clearResults, &QPushButton::clicked, this, &CSearch::ClearResultsClicked);
    m_searchOnlyFolders->setEnabled(false);
}

void CSearch::AnchorToRightEdge() {
    m_anchors.clear();
    const int tabWidth = m_tabControl.width();
    for (QComboBox* box : {m_patternBox, m_locationsBox})
        m_anchors.push_back({box, tabWidth - box->width(), true});
    for (QPushButton* button : {m_browse, m_append, m_clearResults})
        m_anchors.push_back({button, tabWidth - button->x(), false});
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

void CSearch::resizeEvent(QResizeEvent* event) {
    OptionPage::resizeEvent(event);
    const int tabWidth = m_tabControl.width();
    for (const RightAnchor& anchor : m_anchors) {
        if (anchor.widens)
            anchor.control->resize(tabWidth - anchor.gap, anchor.control->height());
        else
            anchor.control->move(tabWidth - anchor.gap, anchor.control->y());
    }
}

}  // namespace sorvane
