#pragma once

#include <QRect>
#include <QSize>

#include <map>
#include <vector>

#include "ui/dialog_units.h"

class QWidget;

namespace sorvane {

// A dialog template in pixels: every control at its rectangle in dialog
// units, grown where a text needs more room than the rectangle gives.
// Growth keeps the arrangement: when a rectangle is too narrow, everything
// from its right edge on moves right by what is missing (controls that
// reach across that edge widen), and likewise downwards for height. So
// columns and rows stay aligned, and the template's outer size grows by the
// same amounts.
class TemplateLayout {
public:
    explicit TemplateLayout(const DialogUnits& units) : m_units(units) {}

    // Names `control` by its resource number (none for a negative `id`),
    // records its template rectangle and places it there. A control with
    // `pixelWidth` keeps that width in pixels (a divider line).
    void Add(QWidget* control, int id, QRect units, int pixelWidth = 0);

    // Takes the room each control needs for the text it shows now; called
    // once per language, the largest need is kept.
    void MeasureTexts();
    // The area `units` needs at least `pixels` (a width or height of 0 asks
    // for nothing on that axis).
    void Require(QRect units, QSize pixels);
    // Grows the template until every need is met, then places every control
    // at its grown rectangle.
    void Grow();

    // A template coordinate, and a rectangle, in grown pixels.
    int X(int units) const;
    int Y(int units) const;
    QRect ToPixels(QRect units) const;
    // The grown pixel size of a template size.
    QSize Size(int widthUnits, int heightUnits) const { return {X(widthUnits), Y(heightUnits)}; }
    const DialogUnits& Units() const { return m_units; }

private:
    struct Item {
        QWidget* control;
        QRect units;
        int pixelWidth;
    };
    struct Need {
        QRect units;
        QSize pixels;
    };

    void Place(const Item& item) const;

    const DialogUnits& m_units;
    std::vector<Item> m_items;
    std::vector<Need> m_needs;
    // Pixels added at each template coordinate, for it and all beyond it.
    std::map<int, int> m_growX;
    std::map<int, int> m_growY;
};

// Gives `control` the name tests and code find it by: its resource number.
void NameControl(QWidget* control, int id);

// The room `control` needs to show its present text whole in its own font
// and style; an empty size for a control without text.
QSize TextRoom(const QWidget& control);

}  // namespace sorvane
