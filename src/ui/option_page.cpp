#include "ui/option_page.h"

#include <QComboBox>

namespace sorvane {

OptionPage::OptionPage(const DialogUnits& units, QWidget* parent)
    : QWidget(parent), m_units(units) {
    resize(units.X(kTemplateWidth), units.Y(kTemplateHeight));
}

void OptionPage::FocusFirstControl() {
    if (QWidget* last = focusWidget(); last != nullptr && last->isEnabled()) {
        last->setFocus(Qt::OtherFocusReason);
        return;
    }
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isEnabled() && (child->focusPolicy() & Qt::TabFocus) != 0) {
            child->setFocus(Qt::TabFocusReason);
            return;
        }
    }
    setFocus(Qt::OtherFocusReason);
}

QComboBox* OptionPage::EditableList() {
    auto* box = new QComboBox(this);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    return box;
}

}  // namespace sorvane
