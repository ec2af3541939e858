/*
 * Holds the check box that turns content search on, the text to look for and its letter-case
 * option, with the last two disabled while the first is off; the state leaves through ReadInto and
 * comes back through Apply or ResetControls.
 */
#include "ui/search_in_files_page.h"

#include <QCheckBox>
#include <QComboBox>

#include "engine/search_options.h"
#include "ui/dialog_templates.h"

namespace sorvane {

CSearchInFiles::CSearchInFiles(const DialogUnits& units, QWidget* parent)
    : OptionPage(units, parent) {
    m_searchContent = Place(new QCheckBox(QStringLiteral("Search content"), this),
                            kSearchInFilesPageTemplate.searchContent);
    m_contentBox = Place(EditableList(), kSearchInFilesPageTemplate.contentBox);
    m_matchCase = Place(new QCheckBox(QStringLiteral("Match case"), this),
                        kSearchInFilesPageTemplate.matchCase);
    // A press of the box emits clicked but setChecked does not, so Apply and ResetControls call
    // UpdateControls themselves.
    connect(m_searchContent, &QCheckBox::clicked, this, &CSearchInFiles::UpdateControls);
    ResetControls();
}

void CSearchInFiles::UpdateControls() {
    const bool content = m_searchContent->isChecked();
    m_contentBox->setEnabled(content);
    m_matchCase->setEnabled(content);
}

// Copies the text and the letter case even while their controls are disabled; searchContent tells
// the two cases apart.
void CSearchInFiles::ReadInto(SearchOptions& options) const {
    options.searchContent = m_searchContent->isChecked();
    options.contentText = BoxText(*m_contentBox);
    options.contentMatchCase = m_matchCase->isChecked();
}

void CSearchInFiles::Apply(const SearchOptions& options) {
    m_searchContent->setChecked(options.searchContent);
    m_matchCase->setChecked(options.contentMatchCase);
    UpdateControls();
}

void CSearchInFiles::ResetControls() {
    m_searchContent->setChecked(false);
    m_matchCase->setChecked(false);
    UpdateControls();
}

}  // namespace sorvane
