#include "ui/examples_message.h"

#include <gtest/gtest.h>

#include "support/fake_platform_services.h"
#include "support/temp_tree.h"

namespace sorvane {
namespace {

using testing::FakePlatformServices;

TEST(ShowExamples, ShowsTheExamplesTextOfTheLanguage) {
    FakePlatformServices services;
    bool examplesOpen = false;
    ShowExamples(nullptr, services, "German", examplesOpen);
    ASSERT_EQ(services.messages.size(), 1u);
    EXPECT_TRUE(services.messages[0].text.startsWith(QStringLiteral("Beispiele:\n\nSuchen:\n")));
    EXPECT_EQ(services.messages[0].kind, PlatformServices::MessageKind::Information);
    EXPECT_FALSE(examplesOpen);
}

// A second request while the box shows (F1 or the menu command reaching the
// window through the box's event loop) must not stack a second box; once
// the box is closed, the next request shows it again.
TEST(ShowExamples, OpensNoSecondBoxWhileOneShows) {
    FakePlatformServices services;
    bool examplesOpen = false;
    bool openInside = false;
    services.duringMessage = [&] {
        openInside = examplesOpen;
        ShowExamples(nullptr, services, "English", examplesOpen);
    };
    ShowExamples(nullptr, services, "English", examplesOpen);
    EXPECT_EQ(services.messages.size(), 1u);
    EXPECT_TRUE(openInside);
    EXPECT_FALSE(examplesOpen);

    ShowExamples(nullptr, services, "English", examplesOpen);
    EXPECT_EQ(services.messages.size(), 2u);
    EXPECT_FALSE(examplesOpen);
}

}  // namespace
}  // namespace sorvane
