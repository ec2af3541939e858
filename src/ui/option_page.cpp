/*
 * Builds a page of controls from its table rows and then handles them by walking rows and controls
 * in step: the control at index i belongs to the row at index i. Reading, showing and resetting
 * pass each pair to the functions of option_controls. Whatever changes check boxes from code then
 * calls UpdateControls, which derives the enabled state of dependent controls. UpdateControls
 * knows nothing of a running search, so a lock set by LockForRun must be set again after it.
 */
#include "ui/option_page.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "ui/dialog_templates.h"
#include "ui/option_controls.h"

namespace sorvane {
namespace {

// Room kept between the rightmost control and the page's edge, in dialog
// units: the gap between two check boxes side by side.
constexpr int kRightMargin = 3;

}  // namespace

OptionPage::OptionPage(const DialogUnits& units, std::span<const OptionRow> rows, QWidget* parent)
    : QWidget(parent), m_rows(rows), m_layout(units) {
    resize(units.ToPixels(kOptionPageSize));
    for (const OptionRow& row : m_rows) {
        const UnitRect& r = row.rect;
        m_controls.push_back(Place(MakeOptionControl(row, this),
                                   {row.control, QRect(r.x, r.y, r.width, r.height), row.anchor}));
    }
    // A second pass, because a row may name a control of a later row as its buddy or followed box,
    // and FindControl only finds controls already made.
    for (const OptionRow& row : m_rows) {
        if (row.buddy != 0)
            Find<QLabel>(row.control)->setBuddy(FindControl(row.buddy));
        // A hidden label still names its buddy to accessibility tools. Its text is empty until
        // ApplyTexts fills it.
        if (row.accessibleLabel != 0) {
            auto* label = new QLabel(this);
            label->hide();
            label->setBuddy(FindControl(row.control));
            m_unseenLabels.emplace_back(label, row.accessibleLabel);
        }
        // The signal clicked comes from the user's action, not from setChecked, so UpdateControls
        // can uncheck boxes without calling itself again. Several rows may follow one box; the
        // unique connection keeps that to one call per click.
        if (row.follows != 0)
            connect(Find<QCheckBox>(row.follows), &QCheckBox::clicked, this,
                    &OptionPage::UpdateControls, Qt::UniqueConnection);
    }
    UpdateControls();
}

// Knows only the controls of rows, not others added through Place. Find casts the result
// unchecked, so its caller must ask for the class the row's kind makes.
QWidget* OptionPage::FindControl(int id) const {
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].control == id)
            return m_controls[i];
    return nullptr;
}

bool OptionPage::FollowedBoxChecked(const OptionRow& row) const {
    return row.follows == 0 || Find<QCheckBox>(row.follows)->isChecked();
}

// Disabled controls are read too, with the value they show.
void OptionPage::ReadInto(SearchOptions& options) const {
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        ReadControl(m_rows[i], *m_controls[i], options);
}

// The final update can change what was just shown: a box stored as checked, whose row says
// clearedWithIt, ends up unchecked if the box it follows is stored as unchecked.
void OptionPage::Apply(const SearchOptions& options) {
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        ShowValue(m_rows[i], *m_controls[i], options);
    UpdateControls();
}

void OptionPage::ResetControls() {
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        ResetControl(m_rows[i], *m_controls[i]);
    UpdateControls();
}

// Goes through the rows once, in order. In a chain, where a box that may be cleared is itself
// followed, it must stand before its followers for them to see its new state in the same pass.
void OptionPage::UpdateControls() {
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const OptionRow& row = m_rows[i];
        if (row.follows == 0)
            continue;
        const bool on = FollowedBoxChecked(row);
        if (!on && row.clearedWithIt)
            static_cast<QCheckBox*>(m_controls[i])->setChecked(false);
        m_controls[i]->setEnabled(on);
    }
}

void OptionPage::LockForRun(bool running) {
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].lockedWhileRunning)
            m_controls[i]->setEnabled(!running && FollowedBoxChecked(m_rows[i]));
}

void OptionPage::ApplyTexts(const std::function<QString(int)>& text) {
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const OptionRow& row = m_rows[i];
        QWidget& control = *m_controls[i];
        if (row.text != 0) {
            if (auto* button = qobject_cast<QAbstractButton*>(&control))
                button->setText(text(row.text));
            else if (auto* label = qobject_cast<QLabel*>(&control))
                label->setText(text(row.text));
        }
        if (row.kind == ControlKind::DropDownList) {
            auto& list = static_cast<QComboBox&>(control);
            // Renames the entries in place instead of refilling the list, which keeps the current
            // selection.
            for (std::size_t item = 0; item < row.items.size(); ++item)
                list.setItemText(static_cast<int>(item), text(row.items[item]));
        }
        if (row.accessibleName != 0) {
            control.setAccessibleName(text(row.accessibleName));
            // A button whose caption does not say what it does.
            if (row.kind == ControlKind::Button)
                control.setToolTip(text(row.accessibleName));
        }
        if (row.accessibleDescription != 0)
            control.setAccessibleDescription(text(row.accessibleDescription));
        // The edit field inside a box is announced on its own as the focus
        // enters it: it bears the box's name.
        if (row.kind == ControlKind::HistoryBox)
            static_cast<QComboBox&>(control).lineEdit()->setAccessibleName(BoxName(row, text));
    }
    for (const auto& [label, textId] : m_unseenLabels)
        label->setText(text(textId));
}

// Looks for the label whose buddy is this box; the first such row wins, and without one the name
// is empty.
QString OptionPage::BoxName(const OptionRow& box, const std::function<QString(int)>& text) const {
    if (box.accessibleName != 0)
        return text(box.accessibleName);
    for (const OptionRow& row : m_rows)
        if (row.kind == ControlKind::Label && row.buddy == box.control)
            return text(row.text);
    return {};
}

QSize OptionPage::TemplateSize() const {
    return m_layout.Size(kOptionPageSize);
}

// The layout has to grow first, since TemplateSize reads the grown size from it. The resize then
// leads to resizeEvent, which fits the controls.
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
    // The page remembers its last focused child even while another page is in front. If that child
    // has since been disabled, the search below takes over.
    if (QWidget* last = focusWidget(); last != nullptr && last->isEnabled()) {
        last->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Direct children only, so that the edit field inside a drop-down box is not picked in place
    // of the box. They come in creation order, which begins with the rows.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isEnabled() && (child->focusPolicy() & Qt::TabFocus) != 0) {
            child->setFocus(Qt::TabFocusReason);
            return;
        }
    }
    // With no control able to take the focus, the page itself holds it.
    setFocus(Qt::OtherFocusReason);
}

}  // namespace sorvane
