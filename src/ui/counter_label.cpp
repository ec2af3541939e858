#include "ui/counter_label.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace sorvane {
namespace {

// The name is made when it is asked for, so it follows the value and the
// caption's language without being set again at every refresh. QLabel
// reports a change of its text as a change of the name.
class AccessibleCounter : public QAccessibleWidget {
public:
    explicit AccessibleCounter(CounterLabel* label)
        : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text kind) const override {
        const auto* label = static_cast<const CounterLabel*>(widget());
        if (kind == QAccessible::Name && label->accessibleName().isEmpty())
            return label->SpokenText();
        if (kind == QAccessible::Value)
            return label->text();
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface* CounterInterface(const QString&, QObject* object) {
    if (auto* label = qobject_cast<CounterLabel*>(object))
        return new AccessibleCounter(label);
    return nullptr;
}

}  // namespace

CounterLabel::CounterLabel(const QLabel& caption, const QString& text, QWidget* parent)
    : QLabel(text, parent), m_caption(caption) {}

QString CounterLabel::SpokenText() const {
    return m_caption.text() + QStringLiteral(": ") + text();
}

void CounterLabel::InstallAccessibility() {
    // Installing the same factory again changes nothing.
    QAccessible::installFactory(CounterInterface);
}

}  // namespace sorvane
