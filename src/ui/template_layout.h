#pragma once

#include <QRect>
#include <QSize>

#include <map>
#include <optional>
#include <vector>

#include "options/anchor.h"
#include "ui/dialog_units.h"

class QWidget;

namespace sorvane {

// One control of a dialog template: its resource number (none when
// negative), its rectangle in dialog units, the edges it follows, and for a
// divider line its width in pixels (0: the rectangle's).
struct TemplateControl {
    int id = -1;
    QRect units;
    Anchor anchor = kStays;
    int pixelWidth = 0;
};

// A dialog template in pixels: every control at its rectangle in dialog
// units, grown where a text needs more room than the rectangle gives.
// Growth keeps the arrangement: when a rectangle is too narrow, everything
// from its right edge on moves right by what is missing (controls that
// reach across that edge widen), and likewise downwards for height. So
// columns and rows stay aligned, and the template's outer size grows by the
// same amounts. Once anchored at a parent size, the controls that follow an
// edge keep their distances to it as the parent changes size (Fit).
class TemplateLayout {
public:
    explicit TemplateLayout(const DialogUnits& units) : m_units(units) {}

    // Names `control` by the resource number of `entry`, records its
    // template rectangle and anchor and places it there.
    void Add(QWidget* control, const TemplateControl& entry);

    // Takes the room each control needs for the text it shows now; called
    // once per language, the largest need is kept.
    void MeasureTexts();
    // The area `units` needs at least `pixels` (a width or height of 0 asks
    // for nothing on that axis).
    void Require(QRect units, QSize pixels);
    // Grows the template until every need is met, then places every control
    // at its grown rectangle.
    void Grow();

    // The parent size at which every control stands at its grown rectangle;
    // from now on Fit places the controls for other sizes.
    void AnchorAt(QSize parentSize) { m_anchoredAt = parentSize; }
    // Moves and stretches the controls that follow an edge by as much as
    // `parentSize` differs from the anchoring size; nothing before AnchorAt.
    void Fit(QSize parentSize) const;
    // The right edge, in pixels, of the rightmost control placed that does
    // not follow the right edge.
    int RightOfStayingControls() const;

    // A template coordinate, and a rectangle, in grown pixels.
    int X(int units) const;
    int Y(int units) const;
    QRect ToPixels(QRect units) const;
    // The grown pixel size of a template size.
    QSize Size(QSize units) const { return {X(units.width()), Y(units.height())}; }
    const DialogUnits& Units() const { return m_units; }

private:
    struct Item {
        QWidget* control;
        TemplateControl entry;
        QRect placed;  // in pixels, where Add or Grow put it
    };
    struct Need {
        QRect units;
        QSize pixels;
    };

    void Place(Item& item) const;

    const DialogUnits& m_units;
    std::vector<Item> m_items;
    std::vector<Need> m_needs;
    // Pixels added at each template coordinate, for it and all beyond it.
    std::map<int, int> m_growX;
    std::map<int, int> m_growY;
    std::optional<QSize> m_anchoredAt;
};

// Gives `control` the name tests and code find it by: its resource number.
void NameControl(QWidget* control, int id);

// The room `control` needs to show its present text whole in its own font
// and style; an empty size for a control without text.
QSize TextRoom(const QWidget& control);

}  // namespace sorvane
