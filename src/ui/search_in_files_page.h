#pragma once

#include <QCheckBox>
#include <QComboBox>

#include "texts/resource_ids.h"
#include "ui/option_page.h"

namespace sorvane {

// Page "Search In Files" (dialog 163): a text to find inside files, its
// letter-case option and whether documents and archives are read in their
// text (SearchInFilesPageRows).
class CSearchInFiles : public OptionPage {
    Q_OBJECT

public:
    explicit CSearchInFiles(const DialogUnits& units, QWidget* parent = nullptr)
        : OptionPage(units, SearchInFilesPageRows(), parent) {}

    QCheckBox* SearchContent() const { return Find<QCheckBox>(ids::kSearchContent); }
    QComboBox* ContentBox() const { return Find<QComboBox>(ids::kContentBox); }
    QCheckBox* ContentMatchCase() const { return Find<QCheckBox>(ids::kContentMatchCase); }
    QCheckBox* SearchInDocuments() const { return Find<QCheckBox>(ids::kSearchInDocuments); }
};

}  // namespace sorvane
