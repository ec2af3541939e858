#pragma once

#include <QLabel>

namespace sorvane {

// The value of one of the counters (Found, Selected, Searched): a label that
// shows only the number, announced by a screen reader together with the
// caption above it, as "Found: 3".
class CounterLabel : public QLabel {
    Q_OBJECT

public:
    // `caption` is the label that names the counter; it outlives this one.
    CounterLabel(const QLabel& caption, const QString& text, QWidget* parent);

    // The caption's text and the value, as a screen reader announces them.
    QString SpokenText() const;

    // Lets the accessibility framework describe counter labels by their
    // spoken text; installed once, before the first counter is asked for.
    static void InstallAccessibility();

private:
    const QLabel& m_caption;
};

}  // namespace sorvane
