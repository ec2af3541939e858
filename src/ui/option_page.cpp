#include "ui/option_page.h"

#include <QComboBox>
#include <QFile>

#include "ui/dialog_templates.h"

namespace sorvane {
namespace {

// Room kept between the rightmost control and the page's edge, in dialog
// units: the gap between two check boxes side by side.
constexpr int kRightMargin = 3;

}  // namespace

OptionPage::OptionPage(const DialogUnits& units, QWidget* parent)
    : QWidget(parent), m_layout(units) {
    resize(units.ToPixels(kOptionPageSize));
}

QSize OptionPage::TemplateSize() const {
    return m_layout.Size(kOptionPageSize);
}

void OptionPage::Grow() {
    m_layout.Grow();
    resize(TemplateSize());
}

int OptionPage::NarrowestWidth() const {
    return m_layout.RightOfStayingControls() + m_layout.Units().X(kRightMargin);
}

void OptionPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_layout.Fit(size());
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

std::string OptionPage::BoxText(const QComboBox& box) {
    return QFile::encodeName(box.currentText()).toStdString();
}

}  // namespace sorvane
