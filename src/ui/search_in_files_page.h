#pragma once

#include "ui/option_page.h"

class QCheckBox;
class QComboBox;

namespace sorvane {

struct SearchOptions;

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
    // Reads the box text and the two options of this page into `options`.
    void ReadInto(SearchOptions& options) const;
    // Sets the two options of this page from `options` and refreshes the
    // dependent controls; the box text stays, the history holds it.
    void Apply(const SearchOptions& options);

    QCheckBox* SearchContent() const { return m_searchContent; }
    QComboBox* ContentBox() const { return m_contentBox; }
    QCheckBox* ContentMatchCase() const { return m_matchCase; }

private:
    QCheckBox* m_searchContent;
    QComboBox* m_contentBox;
    QCheckBox* m_matchCase;
};

}  // namespace sorvane
