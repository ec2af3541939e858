#pragma once

#include <QRegularExpression>
#include <QString>
#include <QWidget>

#include <ostream>

#include "texts/resource_ids.h"

// Readable QString values in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace sorvane::testing {

// The control with resource number `id` inside `root`.
template <class Control = QWidget>
Control* Find(const QWidget& root, int id) {
    return root.findChild<Control*>(QString::fromStdString(ids::ControlName(id)));
}

// A menu text as it reads without its mnemonic: no "(&X)" after it, no '&'
// before a letter, "&&" as '&'.
inline QString WithoutMnemonic(QString text) {
    const QRegularExpression after(QStringLiteral("\\(&[^&]\\)"));
    text.remove(after);
    const QRegularExpression marker(QStringLiteral("&(.)"));
    return text.replace(marker, QStringLiteral("\\1"));
}

}  // namespace sorvane::testing
