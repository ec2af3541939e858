#pragma once

#include <QDBusConnection>

#include <functional>
#include <string>

namespace sorvane {

// Asks a file manager on `bus` to show `entry` selected in its folder
// (org.freedesktop.FileManager1.ShowItems with the entry's file URI, its
// bytes percent-encoded). Does not wait: when none answers or it refuses,
// `fallback` runs.
void ShowItemInFileManager(const std::string& entry, std::function<void()> fallback,
                           const QDBusConnection& bus = QDBusConnection::sessionBus());

}  // namespace sorvane
