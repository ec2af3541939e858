#pragma once

#include <QFont>
#include <QRect>
#include <QSize>

class QWidget;

namespace sorvane {

// Turns dialog-template units into pixels with a dialog font: one horizontal
// unit is a quarter of the font's average character width, one vertical
// unit an eighth of its height.
class TemplateUnits {
public:
    explicit TemplateUnits(const QFont& font);

    int X(int units) const;
    int Y(int units) const;
    // A template rectangle (left, top, width, height) in pixels.
    QRect Rect(int left, int top, int width, int height) const;
    QSize Size(int width, int height) const;

private:
    int m_charWidth;
    int m_charHeight;
};

// Names `control` by its resource number and puts it at `rect` (pixels); a
// drop-down list keeps the height its style gives the closed box, since its
// template height includes the open list.
void PlaceControl(QWidget* control, int id, QRect rect);

}  // namespace sorvane
