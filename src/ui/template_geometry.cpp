#include "ui/template_geometry.h"

#include <QComboBox>
#include <QFontMetrics>

#include "texts/resource_ids.h"

namespace sorvane {
namespace {

// Rounded as the classic dialog manager rounds x * w / 4 and y * h / 8.
int Scaled(int units, int base, int divisor) {
    return (units * base + divisor / 2) / divisor;
}

}  // namespace

TemplateUnits::TemplateUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    // The average width over the 52 Latin letters, rounded, as dialog
    // templates measure it.
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    m_charWidth = (metrics.horizontalAdvance(letters) / 26 + 1) / 2;
    m_charHeight = metrics.height();
}

int TemplateUnits::X(int units) const {
    return Scaled(units, m_charWidth, 4);
}

int TemplateUnits::Y(int units) const {
    return Scaled(units, m_charHeight, 8);
}

QRect TemplateUnits::Rect(int left, int top, int width, int height) const {
    return {X(left), Y(top), X(width), Y(height)};
}

QSize TemplateUnits::Size(int width, int height) const {
    return {X(width), Y(height)};
}

void PlaceControl(QWidget* control, int id, QRect rect) {
    control->setObjectName(QString::fromStdString(ids::ControlName(id)));
    if (qobject_cast<QComboBox*>(control) != nullptr)
        rect.setHeight(control->sizeHint().height());
    control->setGeometry(rect);
}

}  // namespace sorvane
