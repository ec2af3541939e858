#pragma once

#include "ui/option_page.h"

class QCheckBox;
class QComboBox;

namespace sorvane {

// Page "Search In Files" (dialog 163): a text to find inside files and its
// letter-case option.
class CSearchInFiles : public OptionPage {
    Q_OBJECT

public:
    explicit CSearchInFiles(const DialogUnits& units, QWidget* parent = nullptr);

    // The content box and its "Match case" follow "Search content".
    void UpdateControls();
    // Both check boxes unchecked; the box keeps its text.
    void ResetControls();

    QCheckBox* SearchContent() const { return m_searchContent; }
    QComboBox* ContentBox() const { return m_contentBox; }
    QCheckBox* ContentMatchCase() const { return m_matchCase; }

private:
    QCheckBox* m_searchContent;
    QComboBox* m_contentBox;
    QCheckBox* m_matchCase;
};

}  // namespace sorvane
