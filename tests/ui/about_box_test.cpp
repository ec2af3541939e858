#include "ui/about_box.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <map>

#include <gtest/gtest.h>

#include "support/fake_platform_services.h"
#include "support/temp_tree.h"
#include "texts/resource_ids.h"
#include "ui/about_texts.h"
#include "ui/dialog_units.h"

namespace sorvane {
namespace {

using testing::FakePlatformServices;
using testing::ScopedEnv;

template <typename T>
T* Control(QWidget& parent, int id) {
    return parent.findChild<T*>(QString::fromStdString(ids::ControlName(id)));
}

// Every label's text in the box, one after the other.
QString LabelTexts(QWidget& box) {
    QString all;
    for (const QLabel* label : box.findChildren<QLabel*>())
        all += label->text() + QLatin1Char('|');
    return all;
}

class AboutBoxTest : public ::testing::Test {
protected:
    ScopedEnv m_all{"LC_ALL", nullptr};
    ScopedEnv m_messages{"LC_MESSAGES", nullptr};
    ScopedEnv m_lang{"LANG", "de_AT.UTF-8"};
    FakePlatformServices m_services;
};

TEST_F(AboutBoxTest, ShowsTextsPicturesAndCaptionInTheLanguage) {
    CAbout about(m_services, "German");
    EXPECT_EQ(about.windowTitle(), QStringLiteral("Über Sorvane"));
    EXPECT_EQ(about.objectName(), QStringLiteral("158"));

    const QString texts = LabelTexts(about);
    EXPECT_TRUE(texts.contains(QStringLiteral("Sorvane\n\nVersion 1.2\n\n© 2026 Kelmaris")))
        << texts.toStdString();

    // Both pictures are there in their own sizes; a missing resource would
    // leave them empty.
    const QLabel* picture = Control<QLabel>(about, ids::kAboutPicture);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->pixmap().deviceIndependentSize(), QSizeF(128, 128));
    int banners = 0;
    for (const QLabel* label : about.findChildren<QLabel*>())
        banners += label->pixmap().deviceIndependentSize() == QSizeF(204, 30) ? 1 : 0;
    EXPECT_EQ(banners, 1);

    const QPushButton* web = Control<QPushButton>(about, ids::kAboutWebButton);
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(web->text(), QStringLiteral("kelmaris.example/sorvane"));
    EXPECT_EQ(about.palette().color(QPalette::Window), QColor(Qt::white));
}

TEST_F(AboutBoxTest, EmptyLanguageFollowsTheLocale) {
    EXPECT_EQ(CAbout(m_services, "").windowTitle(), QStringLiteral("About Sorvane"));
    ScopedEnv german("LANG", "de_DE.UTF-8");
    EXPECT_EQ(CAbout(m_services, "").windowTitle(), QStringLiteral("Über Sorvane"));
    EXPECT_EQ(CAbout(m_services, "Japanese").windowTitle(), QStringLiteral("Sorvaneについて"));
}

// An address goes to the desktop's handler for addresses, never through
// the file opener (which first looks for a file of that name).
TEST_F(AboutBoxTest, WebButtonOpensTheMakersPageAndTheBoxStays) {
    CAbout about(m_services, "English");
    about.show();
    Control<QPushButton>(about, ids::kAboutWebButton)->click();
    EXPECT_EQ(m_services.openedUrls, std::vector<QString>{QString::fromUtf8(kMakerWebPage)});
    EXPECT_TRUE(m_services.opened.empty());
    EXPECT_TRUE(about.isVisible());

    QPushButton* ok = Control<QPushButton>(about, 1);
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(ok->isDefault());
    ok->click();
    EXPECT_FALSE(about.isVisible());
    EXPECT_EQ(m_services.openedUrls.size(), 1u);
}

TEST_F(AboutBoxTest, WebPageThatCannotBeOpenedIsReported) {
    CAbout about(m_services, "English");
    m_services.openError = QStringLiteral("xdg-open: No such file or directory");
    Control<QPushButton>(about, ids::kAboutWebButton)->click();
    ASSERT_EQ(m_services.messages.size(), 1u);
    EXPECT_EQ(m_services.messages[0].text, m_services.openError);
}

// Controls sit where the template puts them in the dialog's font, and the box
// holds every control whole.
TEST_F(AboutBoxTest, LaysOutTheTemplateInDialogUnits) {
    CAbout about(m_services, "English");
    const DialogUnits units(about.font());
    EXPECT_EQ(Control<QPushButton>(about, 1)->geometry(), units.ToPixels(6, 98, 50, 14));
    EXPECT_EQ(Control<QLabel>(about, ids::kAboutPicture)->pos(), QPoint(units.X(153), units.Y(8)));
    EXPECT_GE(about.width(), units.X(246));
    EXPECT_GE(about.height(), units.Y(118));
    for (const QWidget* child : about.findChildren<QWidget*>())
        EXPECT_TRUE(about.rect().contains(child->geometry())) << child->objectName().toStdString();
}

// Relative luminance and contrast ratio as the web accessibility guidelines
// define them.
double Luminance(const QColor& color) {
    const auto channel = [](double c) {
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) +
           0.0722 * channel(color.blueF());
}

double Contrast(const QColor& a, const QColor& b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The strongest contrast between any pixel of `image` and its most common
// colour, its background: what the text drawn on it reaches.
double TextContrast(const QImage& image) {
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    const QColor background(
        std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
            return a.second < b.second;
        })->first);
    double best = 1;
    for (const auto& [pixel, count] : counts)
        best = std::max(best, Contrast(QColor(pixel), background));
    return best;
}

// A dark desktop scheme: light text on dark windows and buttons.
QPalette DarkPalette() {
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
    dark.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::Base, QColor(0x18, 0x18, 0x18));
    dark.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::ButtonText, QColor(0xee, 0xee, 0xee));
    return dark;
}

class AboutContrastTest : public AboutBoxTest, public ::testing::WithParamInterface<bool> {};

// In a light and in a dark scheme every text of the box keeps a contrast of
// at least 4.5 to 1 with what it is drawn on, by its colours and as drawn.
TEST_P(AboutContrastTest, TextsStayReadable) {
    const QPalette old = QApplication::palette();
    if (GetParam())
        QApplication::setPalette(DarkPalette());
    {
        CAbout about(m_services, "English");
        about.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
        const QColor background = about.palette().color(QPalette::Window);
        const QImage shot = about.grab().toImage();
        const qreal ratio = shot.devicePixelRatio();
        for (const QLabel* label : about.findChildren<QLabel*>()) {
            if (label->text().isEmpty())
                continue;
            EXPECT_GE(Contrast(label->palette().color(label->foregroundRole()), background), 4.5)
                << label->text().toStdString();
            const QRect area(label->geometry().topLeft() * ratio, label->size() * ratio);
            EXPECT_GE(TextContrast(shot.copy(area)), 4.5) << label->text().toStdString();
        }
        for (const QPushButton* button : about.findChildren<QPushButton*>()) {
            const QPalette colours = button->palette();
            EXPECT_GE(
                Contrast(colours.color(QPalette::ButtonText), colours.color(QPalette::Button)), 4.5)
                << button->text().toStdString();
            const QRect area(button->geometry().topLeft() * ratio, button->size() * ratio);
            EXPECT_GE(TextContrast(shot.copy(area)), 4.5) << button->text().toStdString();
        }
    }
    QApplication::setPalette(old);
}

INSTANTIATE_TEST_SUITE_P(LightAndDark, AboutContrastTest, ::testing::Bool());

}  // namespace
}  // namespace sorvane
