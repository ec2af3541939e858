#include "ui/qt_translations.h"

#include <QDialogButtonBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include "support/temp_tree.h"

namespace sorvane {
namespace {

using testing::ScopedEnv;

QString YesButtonText() {
    QDialogButtonBox box(QDialogButtonBox::Yes | QDialogButtonBox::No);
    return box.button(QDialogButtonBox::Yes)->text();
}

// Qt's standard buttons follow the interface language, and switching back
// removes the previous translation rather than stacking another.
TEST(QtTranslations, SwitchesQtsOwnTextsAtRunTime) {
    ScopedEnv all("LC_ALL", nullptr);
    ScopedEnv messages("LC_MESSAGES", nullptr);
    ScopedEnv lang("LANG", "en_GB.UTF-8");
    QtTranslations translations;
    EXPECT_EQ(YesButtonText(), QStringLiteral("&Yes"));

    ASSERT_TRUE(translations.Apply("German"));
    EXPECT_EQ(YesButtonText(), QStringLiteral("&Ja"));

    ASSERT_TRUE(translations.Apply("Japanese"));
    EXPECT_NE(YesButtonText(), QStringLiteral("&Ja"));
    EXPECT_NE(YesButtonText(), QStringLiteral("&Yes"));

    ASSERT_TRUE(translations.Apply("English"));
    EXPECT_EQ(YesButtonText(), QStringLiteral("&Yes"));

    // An unknown name follows the locale, as the interface texts do.
    ScopedEnv german("LANG", "de_DE.UTF-8");
    ASSERT_TRUE(translations.Apply("german"));
    EXPECT_EQ(YesButtonText(), QStringLiteral("&Ja"));
}

TEST(QtTranslations, RemovedWhenDestroyed) {
    {
        QtTranslations translations;
        ASSERT_TRUE(translations.Apply("German"));
        EXPECT_EQ(YesButtonText(), QStringLiteral("&Ja"));
    }
    EXPECT_EQ(YesButtonText(), QStringLiteral("&Yes"));
}

}  // namespace
}  // namespace sorvane
