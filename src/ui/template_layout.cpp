#include "ui/template_layout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

#include <algorithm>

#include "texts/resource_ids.h"

namespace sorvane {
namespace {

// Pixels added at or before `units`.
int GrowthAt(const std::map<int, int>& growth, int units) {
    int sum = 0;
    for (auto it = growth.begin(); it != growth.end() && it->first <= units; ++it)
        sum += it->second;
    return sum;
}

// One line of `text` as laid out in `font`, the fallback fonts that draw
// glyphs the font lacks (Japanese in a Latin font) included.
int LineHeight(const QFont& font, const QString& text) {
    const QFontMetrics metrics(font);
    if (text.isEmpty())
        return metrics.height();
    return metrics.boundingRect(QRect(0, 0, 100000, 1000), 0, text).height();
}

// A read-only or editable line keeps 2 pixels beside and 1 pixel above and
// below its text, inside its text margins.
constexpr int kLineEditMarginX = 2;
constexpr int kLineEditMarginY = 1;

}  // namespace

QSize TextRoom(const QWidget& control) {
    if (const auto* button = qobject_cast<const QPushButton*>(&control)) {
        // A push button's own size hint asks for a minimum width whatever its
        // text; only the text and the style's margins count here.
        const QStyle* style = button->style();
        const int margins = 2 * style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button) +
                            2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
        return {button->fontMetrics().horizontalAdvance(button->text()) + margins,
                LineHeight(button->font(), button->text())};
    }
    if (const auto* edit = qobject_cast<const QLineEdit*>(&control)) {
        const QMargins margins = edit->textMargins() + edit->contentsMargins();
        return {edit->fontMetrics().horizontalAdvance(edit->text()) + 2 * kLineEditMarginX +
                    margins.left() + margins.right(),
                LineHeight(edit->font(), edit->text()) + 2 * kLineEditMarginY + margins.top() +
                    margins.bottom()};
    }
    if (const auto* label = qobject_cast<const QLabel*>(&control)) {
        if (label->text().isEmpty())
            return {};
        return {label->sizeHint().width(), LineHeight(label->font(), label->text())};
    }
    if (const auto* box = qobject_cast<const QCheckBox*>(&control))
        return {box->sizeHint().width(), LineHeight(box->font(), box->text())};
    if (qobject_cast<const QDateTimeEdit*>(&control) != nullptr)
        return {control.sizeHint().width(), 0};
    // A list that cannot be typed into shows its longest item whole; an
    // editable one scrolls.
    if (const auto* list = qobject_cast<const QComboBox*>(&control); list && !list->isEditable())
        return {control.sizeHint().width(), 0};
    return {};
}

void NameControl(QWidget* control, int id) {
    control->setObjectName(QString::fromStdString(ids::ControlName(id)));
}

void TemplateLayout::Add(QWidget* control, const TemplateControl& entry) {
    if (entry.id >= 0)
        NameControl(control, entry.id);
    m_items.push_back({control, entry, {}});
    Place(m_items.back());
}

void TemplateLayout::MeasureTexts() {
    for (const Item& item : m_items) {
        if (item.entry.pixelWidth == 0)
            Require(item.entry.units, TextRoom(*item.control));
    }
}

void TemplateLayout::Require(QRect units, QSize pixels) {
    // An area without extent cannot grow on that axis.
    if (units.width() <= 0)
        pixels.setWidth(0);
    if (units.height() <= 0)
        pixels.setHeight(0);
    if (pixels.width() <= 0 && pixels.height() <= 0)
        return;
    for (Need& need : m_needs) {
        if (need.units == units) {
            need.pixels = need.pixels.expandedTo(pixels);
            return;
        }
    }
    m_needs.push_back({units, pixels});
}

void TemplateLayout::Grow() {
    // Each pass widens the too-narrow spans from the left; a widening can
    // stretch a span checked earlier, so passes repeat until all fit. Every
    // pass only adds, and each need is finite, so this ends.
    std::vector<Need> needs = m_needs;
    std::sort(needs.begin(), needs.end(), [](const Need& a, const Need& b) {
        return std::pair(a.units.left(), a.units.top()) < std::pair(b.units.left(), b.units.top());
    });
    for (bool grown = true; grown;) {
        grown = false;
        for (const Need& need : needs) {
            const int left = need.units.x();
            const int right = left + need.units.width();
            const int top = need.units.y();
            const int bottom = top + need.units.height();
            if (const int missing = need.pixels.width() - (X(right) - X(left)); missing > 0) {
                m_growX[right] += missing;
                grown = true;
            }
            if (const int missing = need.pixels.height() - (Y(bottom) - Y(top)); missing > 0) {
                m_growY[bottom] += missing;
                grown = true;
            }
        }
    }
    for (Item& item : m_items)
        Place(item);
}

void TemplateLayout::Fit(QSize parentSize) const {
    if (!m_anchoredAt)
        return;
    const int dx = parentSize.width() - m_anchoredAt->width();
    const int dy = parentSize.height() - m_anchoredAt->height();
    for (const Item& item : m_items) {
        const Anchor anchor = item.entry.anchor;
        if (anchor.right == Follow::Stays && anchor.bottom == Follow::Stays)
            continue;
        QRect rect = item.placed;
        if (anchor.right == Follow::Moves)
            rect.translate(dx, 0);
        else if (anchor.right == Follow::Stretches)
            rect.setWidth(rect.width() + dx);
        if (anchor.bottom == Follow::Moves)
            rect.translate(0, dy);
        else if (anchor.bottom == Follow::Stretches)
            rect.setHeight(rect.height() + dy);
        item.control->setGeometry(rect);
    }
}

int TemplateLayout::RightOfStayingControls() const {
    int right = 0;
    for (const Item& item : m_items) {
        if (item.entry.anchor.right == Follow::Stays)
            right = std::max(right, item.placed.right() + 1);
    }
    return right;
}

int TemplateLayout::X(int units) const {
    return m_units.X(units) + GrowthAt(m_growX, units);
}

int TemplateLayout::Y(int units) const {
    return m_units.Y(units) + GrowthAt(m_growY, units);
}

QRect TemplateLayout::ToPixels(QRect units) const {
    const int left = X(units.x());
    const int top = Y(units.y());
    return QRect(left, top, X(units.x() + units.width()) - left,
                 Y(units.y() + units.height()) - top);
}

void TemplateLayout::Place(Item& item) const {
    QRect rect = ToPixels(item.entry.units);
    if (item.entry.pixelWidth > 0)
        rect.setWidth(item.entry.pixelWidth);
    // A drop-down list keeps the height its style gives the closed box,
    // since its template height includes the open list.
    if (qobject_cast<QComboBox*>(item.control) != nullptr)
        rect.setHeight(item.control->sizeHint().height());
    item.control->setGeometry(rect);
    item.placed = item.control->geometry();
}

}  // namespace sorvane
