#pragma once

#include <QFont>
#include <QRect>
#include <QSize>

namespace sorvane {

// Converts dialog-template measures to pixels for a dialog font: a horizontal
// unit is a quarter of the font's average character width, a vertical unit an
// eighth of its height, each product rounded to the nearest pixel.
class DialogUnits {
public:
    explicit DialogUnits(const QFont& font);

    // The average width of the letters A-Z and a-z, and the line height, in
    // pixels.
    int BaseWidth() const { return m_baseWidth; }
    int BaseHeight() const { return m_baseHeight; }

    // Horizontal and vertical measures in pixels.
    int X(int units) const;
    int Y(int units) const;

    // A template rectangle (left, top, width, height in dialog units) in
    // pixels.
    QRect ToPixels(int left, int top, int width, int height) const;
    QRect ToPixels(const QRect& units) const;
    QSize ToPixels(QSize units) const { return {X(units.width()), Y(units.height())}; }

private:
    int m_baseWidth;
    int m_baseHeight;
};

}  // namespace sorvane
