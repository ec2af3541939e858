#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QTest>

#include <memory>

namespace sorvane::testing {

// Runs the event loop until every event posted before the call (queued
// calls and zero-time single shots among them) has been handled, so that
// whatever they would have done is done. False when that takes longer than
// `limitMs`.
inline bool PostedEventsHandled(int limitMs = 10000) {
    // Shared with the queued call, which may outlive a wait that gave up.
    auto reached = std::make_shared<bool>(false);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [reached] { *reached = true; }, Qt::QueuedConnection);
    return QTest::qWaitFor([&reached] { return *reached; }, limitMs);
}

}  // namespace sorvane::testing
