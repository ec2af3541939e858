#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <gtest/gtest.h>

#include "platform/shell/desktop_services.h"

namespace sorvane {
namespace {

// Other programs read the file list only in these two forms; a path that is
// not valid UTF-8 must survive byte for byte.
TEST(DesktopServicesTest, ClipboardCarriesUriListAndCopiedFiles) {
    DesktopServices services;
    services.CopyPathsToClipboard({"/tmp/a b.txt", "/tmp/caf\xe9"});
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->data(QStringLiteral("text/uri-list")),
              QByteArray("file:///tmp/a%20b.txt\r\nfile:///tmp/caf%E9\r\n"));
    EXPECT_EQ(data->data(QStringLiteral("x-special/gnome-copied-files")),
              QByteArray("copy\nfile:///tmp/a%20b.txt\nfile:///tmp/caf%E9"));
}

// Icons come from the name's type alone, cached per type: a path that does
// not exist still gets the icon of its type.
TEST(DesktopServicesTest, IconsComeFromTheTypeAndAreCached) {
    DesktopServices services;
    const QIcon first = services.IconFor("/nonexistent/one.txt", false);
    const QIcon second = services.IconFor("/elsewhere/two.txt", false);
    EXPECT_EQ(first.cacheKey(), second.cacheKey());
    EXPECT_EQ(services.IconFor("/x", true).cacheKey(), services.IconFor("/y", true).cacheKey());
}

}  // namespace
}  // namespace sorvane
