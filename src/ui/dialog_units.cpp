#include "ui/dialog_units.h"

#include <QFontMetrics>
#include <QString>

namespace sorvane {

namespace {

// value * numerator / denominator, rounded half away from zero.
int ScaleRounded(int value, int numerator, int denominator) {
    const long long product = static_cast<long long>(value) * numerator;
    const long long half = denominator / 2;
    return static_cast<int>(product >= 0 ? (product + half) / denominator
                                         : (product - half) / denominator);
}

}  // namespace

DialogUnits::DialogUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    // The mean advance of the 52 ASCII letters, rounded: the width templates
    // are drawn against, steadier than the font's own average width.
    const int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    m_baseWidth = qMax(1, (letters / 26 + 1) / 2);
    m_baseHeight = qMax(1, metrics.height());
}

int DialogUnits::X(int units) const {
    return ScaleRounded(units, m_baseWidth, 4);
}

int DialogUnits::Y(int units) const {
    return ScaleRounded(units, m_baseHeight, 8);
}

QRect DialogUnits::ToPixels(int left, int top, int width, int height) const {
    return QRect(X(left), Y(top), X(width), Y(height));
}

QRect DialogUnits::ToPixels(const QRect& units) const {
    return ToPixels(units.x(), units.y(), units.width(), units.height());
}

}  // namespace sorvane
