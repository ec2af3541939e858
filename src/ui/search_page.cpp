#include "ui/search_page.h"

#include <QFile>

#include "platform/shell/platform_services.h"
#include "ui/location_list.h"

namespace sorvane {
namespace {

// The boxes widen with the tab control, the buttons move along with its
// right edge.
constexpr int kWideningBoxes[] = {ids::kPatternBox, ids::kLocationsBox};
constexpr int kMovingButtons[] = {ids::kBrowseButton, ids::kAppendLocationButton,
                                  ids::kClearResultsButton};

}  // namespace

CSearch::CSearch(const DialogUnits& units, const QWidget& tabControl, PlatformServices& services,
                 std::function<QString()> browseTitle, QWidget* parent)
    : OptionPage(units, SearchPageRows(), parent),
      m_tabControl(tabControl),
      m_services(services),
      m_browseTitle(std::move(browseTitle)) {
    for (int id : kWideningBoxes)
        FollowsRightEdge(Find(id));
    for (int id : kMovingButtons)
        FollowsRightEdge(Find(id));

    connect(Find<QPushButton>(ids::kBrowseButton), &QPushButton::clicked, this,
            [this] { BrowseForLocation(false); });
    connect(Find<QPushButton>(ids::kAppendLocationButton), &QPushButton::clicked, this,
            [this] { BrowseForLocation(true); });
    connect(ClearResultsButton(), &QPushButton::clicked, this, &CSearch::ClearResultsClicked);
}

void CSearch::AnchorToRightEdge() {
    m_anchors.clear();
    const int tabWidth = m_tabControl.width();
    for (int id : kWideningBoxes)
        m_anchors.push_back({Find(id), tabWidth - Find(id)->width(), true});
    for (int id : kMovingButtons)
        m_anchors.push_back({Find(id), tabWidth - Find(id)->x(), false});
}

void CSearch::BrowseForLocation(bool append) {
    QComboBox& locations = *LocationsBox();
    const QString current = locations.currentText();
    const auto chosen =
        m_services.ChooseFolder(this, m_browseTitle(), QFile::encodeName(current).toStdString());
    if (!chosen)
        return;
    const QString folder = QFile::decodeName(QByteArray::fromStdString(*chosen));
    const QString text = append ? AppendedLocation(current, folder) : folder;
    if (text != current)
        locations.setEditText(text);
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
