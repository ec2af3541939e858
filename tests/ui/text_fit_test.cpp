// Every text whole and every control inside its parent, in each language at
// each common desktop font size, at the first-start size, the smallest size
// and larger.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTest>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "results/result_list_view.h"
#include "support/fake_platform_services.h"
#include "support/scripted_search.h"
#include "support/temp_tree.h"
#include "support/widget_lookup.h"
#include "texts/language_texts.h"
#include "texts/resource_ids.h"
#include "texts/text_ids.h"
#include "ui/about_box.h"
#include "ui/menus.h"
#include "ui/option_page.h"
#include "ui/sorvane_dlg.h"
#include "ui/sorvane_tabs.h"

namespace sorvane::testing {
namespace {

// The scale factor the run was started with (ctest runs the table twice).
double ScaleFactor() {
    const QByteArray factor = qgetenv("QT_SCALE_FACTOR");
    return factor.isEmpty() ? 1.0 : factor.toDouble();
}

// The height of one line of `text` as laid out in `font`, fallback fonts
// (the Japanese glyphs) included.
int LineHeight(const QFont& font, const QString& text) {
    return QFontMetrics(font).boundingRect(QRect(0, 0, 100000, 1000), 0, text).height();
}

// What a control needs to show its whole text, measured independently of
// the layout code: the style's own size for the control, or for a push
// button (whose size hint has a minimum width whatever its text) the room
// its style leaves for the text inside its frame.
QSize Needed(const QWidget& control) {
    if (const auto* button = qobject_cast<const QPushButton*>(&control)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const QRect inside =
            button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        return {button->width() - inside.width() +
                    button->fontMetrics().horizontalAdvance(button->text()),
                LineHeight(button->font(), button->text())};
    }
    if (const auto* edit = qobject_cast<const QLineEdit*>(&control)) {
        const QMargins margins = edit->textMargins() + edit->contentsMargins();
        // The edit keeps 2 pixels beside its text; it centres the line in
        // its height.
        return {edit->fontMetrics().horizontalAdvance(edit->text()) + 4 + margins.left() +
                    margins.right(),
                LineHeight(edit->font(), edit->text()) + margins.top() + margins.bottom()};
    }
    // Other controls: their size hint across, and one line of their text
    // high (a check box's hint also holds a focus frame around it). An empty
    // label is a picture; an editable list scrolls its text.
    const auto* label = qobject_cast<const QLabel*>(&control);
    const auto* box = qobject_cast<const QCheckBox*>(&control);
    const auto* list = qobject_cast<const QComboBox*>(&control);
    const bool picker = qobject_cast<const QDateTimeEdit*>(&control) != nullptr;
    if ((label != nullptr && label->text().isEmpty()) || (list != nullptr && list->isEditable()))
        return {};
    const QString text = label != nullptr ? label->text()
                         : box != nullptr ? box->text()
                                          : QString();
    if (label == nullptr && box == nullptr && list == nullptr && !picker)
        return {};
    return {control.sizeHint().width(), text.isEmpty() ? 0 : LineHeight(control.font(), text)};
}

// Whether `menu`, opened, shows every text whole: its picture matches the
// one it shows when much wider, left of the right edge (where a submenu's
// arrow moves with the width). A text cut to fit lacks its middle.
bool ShowsEveryTextWhole(QMenu& menu, const QPoint& at) {
    menu.popup(at);
    if (!QTest::qWaitForWindowExposed(&menu))
        return false;
    const QImage shown = menu.grab().toImage();
    const int oldMinimum = menu.minimumWidth();
    menu.setMinimumWidth(menu.width() + 400);
    QApplication::processEvents();
    const QImage wide = menu.grab().toImage();
    menu.setMinimumWidth(oldMinimum);
    menu.hide();
    const int compared = shown.width() - 3 * menu.fontMetrics().height();
    if (wide.height() != shown.height() || compared <= 0)
        return false;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < compared; ++x)
            if (shown.pixel(x, y) != wide.pixel(x, y))
                return false;
    return true;
}

std::string Name(const QWidget& control) {
    const QString name = control.objectName();
    return (name.isEmpty() ? QString::fromLatin1(control.metaObject()->className()) : name)
        .toStdString();
}

struct FitCase {
    const char* language;
    int points;
    // The desktop's font: a Latin one, or (as Japanese desktops have it) a
    // Japanese one that also draws the Latin letters.
    bool japaneseDesktop = false;
};

QString DesktopFamily(bool japanese) {
    if (!japanese)
        return QStringLiteral("DejaVu Sans");
    const QStringList families = QFontDatabase::families(QFontDatabase::Japanese);
    return families.isEmpty() ? QString() : families.front();
}

void PrintTo(const FitCase& c, std::ostream* out) {
    *out << c.language << ' ' << c.points << " pt" << (c.japaneseDesktop ? " Japanese font" : "");
}

std::string CaseName(const ::testing::TestParamInfo<FitCase>& info) {
    return std::string(info.param.language) + std::to_string(info.param.points) + "pt" +
           (info.param.japaneseDesktop ? "JapaneseFont" : "");
}

class TextFitTest : public ::testing::TestWithParam<FitCase> {
protected:
    void SetUp() override {
        m_oldFont = QApplication::font();
        QApplication::setFont(QFont(DesktopFamily(GetParam().japaneseDesktop), GetParam().points));
        m_window = std::make_unique<CSorvaneDlg>(m_services, m_script.Factory());
        m_window->SetLanguageName(GetParam().language);
        m_window->ApplyLanguage();
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void TearDown() override {
        m_window.reset();
        QApplication::setFont(m_oldFont);
    }

    // Every shown control of `parent` holds its text, lies inside `parent`
    // and overlaps none of its shown siblings.
    void ExpectFits(const QWidget& parent, const std::string& where) {
        std::vector<const QWidget*> shown;
        for (const QWidget* child : parent.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (child->isVisible() && !child->isWindow())
                shown.push_back(child);
        }
        for (const QWidget* child : shown) {
            const QSize needed = Needed(*child);
            EXPECT_GE(child->width(), needed.width()) << where << ": " << Name(*child) << " cut";
            EXPECT_GE(child->height(), needed.height())
                << where << ": " << Name(*child) << " cut at the top or bottom";
            // The etched line under the menu reaches past both sides on
            // purpose.
            if (child->objectName() != QString::number(ids::kEtchedLine)) {
                EXPECT_TRUE(parent.rect().contains(child->geometry()))
                    << where << ": " << Name(*child) << " outside its parent";
            }
        }
        for (std::size_t i = 0; i < shown.size(); ++i) {
            for (std::size_t j = i + 1; j < shown.size(); ++j)
                EXPECT_FALSE(shown[i]->geometry().intersects(shown[j]->geometry()))
                    << where << ": " << Name(*shown[i]) << " overlaps " << Name(*shown[j]);
        }
    }

    void ExpectWholeWindowFits(const std::string& where) {
        CSorvaneDlg& window = *m_window;
        ExpectFits(*window.centralWidget(), where + " window");
        for (int page = 0; page < CSorvaneTabs::kPageCount; ++page) {
            window.SelectPage(page);
            QApplication::processEvents();
            ExpectFits(window.Tabs().Page(page), where + " page " + std::to_string(page));
        }
        window.SelectPage(0);

        QTabBar* bar = window.Tabs().tabBar();
        EXPECT_LE(bar->sizeHint().width(), window.Tabs().width())
            << where << ": tab captions do not fit side by side";
        const ResultListView& list = window.ResultList();
        for (int column = 0; column < 7; ++column)
            EXPECT_GE(list.ColumnWidth(column), list.header()->sectionSizeHint(column))
                << where << ": column title " << column << " cut";
        EXPECT_GT(list.header()->height(), 0);
        EXPECT_GE(list.viewport()->height(), 3 * list.verticalHeader()->defaultSectionSize())
            << where << ": fewer than three rows shown";
    }

    QFont m_oldFont;
    FakePlatformServices m_services;
    // Searches the window starts find one row; nothing is read from disk.
    ScriptedSearch m_script;
    std::unique_ptr<CSorvaneDlg> m_window;
};

TEST_P(TextFitTest, EveryTextWholeAtFirstStartSmallestAndLarger) {
    ASSERT_DOUBLE_EQ(m_window->devicePixelRatioF(), ScaleFactor());
    ExpectWholeWindowFits("first start");
    m_window->resize(m_window->minimumSize());
    QApplication::processEvents();
    ExpectWholeWindowFits("smallest");
    m_window->resize(m_window->size() + QSize(200, 150));
    QApplication::processEvents();
    ExpectWholeWindowFits("larger");
}

// The status line holds the count of what a run could not search.
TEST_P(TextFitTest, StatusWithWhatCouldNotBeSearchedFits) {
    m_script.rows = 1;
    m_script.foldersUnreadable = 123456;
    Find<QComboBox>(*m_window, ids::kLocationsBox)->setEditText(QStringLiteral("/"));
    Find<QPushButton>(*m_window, ids::kSearchButton)->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !m_window->Search().IsRunning(); }, 10000));
    const QString status = Find<QLineEdit>(*m_window, ids::kStatusLine)->text();
    EXPECT_TRUE(status.contains(QStringLiteral("123456"))) << status.toStdString();
    ExpectFits(*m_window->centralWidget(), "after a run");
}

// Every menu of the menu bar, its submenu and the result list's context menu
// with its Sort by submenu show their texts whole.
TEST_P(TextFitTest, EveryMenuTextWhole) {
    std::vector<QMenu*> menus;
    for (QAction* title : m_window->menuBar()->actions())
        if (title->menu() != nullptr)
            menus.push_back(title->menu());
    for (std::size_t i = 0; i < menus.size(); ++i)
        for (QAction* item : menus[i]->actions())
            if (item->menu() != nullptr)
                menus.push_back(item->menu());
    const char* language = GetParam().language;
    const std::unique_ptr<QMenu> context = MakeContextMenu(
        CSorvaneDlg::Menus(), CSorvaneDlg::MenuCommands(),
        [language](int id) { return QString::fromStdString(LoadLanguageString(language, id)); },
        language, SortChoices{ids::kColumnTitles, 5, true}, m_window.get());
    menus.push_back(context.get());
    for (QAction* item : context->actions())
        if (item->menu() != nullptr)
            menus.push_back(item->menu());
    ASSERT_GE(menus.size(), 6u);
    const QPoint at = m_window->mapToGlobal(QPoint(0, 0));
    for (QMenu* menu : menus) {
        QStringList texts;
        for (const QAction* item : menu->actions())
            texts << item->text();
        EXPECT_TRUE(ShowsEveryTextWhole(*menu, at))
            << texts.join(QStringLiteral(" | ")).toStdString() << ": a text is cut";
    }
}

// The smallest size is 590 by 350 pixels grown by the dialog units of a
// larger font, never below it; the first window is as wide.
TEST_P(TextFitTest, MinimumSizeGrowsWithTheFont) {
    const QSize minimum = m_window->minimumSize();
    EXPECT_GE(minimum.width(), 590);
    EXPECT_GE(minimum.height(), 350);
    EXPECT_EQ(m_window->width(), minimum.width());
    EXPECT_GE(m_window->height(), minimum.height());
    m_window->resize(100, 100);
    QApplication::processEvents();
    EXPECT_EQ(m_window->size(), minimum);
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndFonts, TextFitTest,
                         ::testing::Values(FitCase{"English", 9}, FitCase{"English", 10},
                                           FitCase{"English", 11}, FitCase{"German", 9},
                                           FitCase{"German", 10}, FitCase{"German", 11},
                                           FitCase{"Japanese", 9}, FitCase{"Japanese", 10},
                                           FitCase{"Japanese", 11}, FitCase{"English", 10, true},
                                           FitCase{"German", 10, true},
                                           FitCase{"Japanese", 10, true}),
                         CaseName);

// The About box's artwork is drawn for the screen's pixels, so it is sharp
// at scale factor 2 rather than a doubled 1x picture.
TEST(AboutArtwork, DrawnAtTheDevicePixelRatio) {
    FakePlatformServices services;
    CAbout about(services, "English");
    about.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    const QPixmap picture = Find<QLabel>(about, ids::kAboutPicture)->pixmap();
    EXPECT_DOUBLE_EQ(picture.devicePixelRatio(), ScaleFactor());
    EXPECT_EQ(picture.size(), QSize(128, 128) * ScaleFactor());
    EXPECT_EQ(picture.deviceIndependentSize(), QSizeF(128, 128));
}

// Japanese is drawn with a font that has its glyphs, not with boxes: every
// glyph of a Japanese text comes from a Japanese font.
TEST(JapaneseFont, JapaneseTextsUseARealJapaneseFont) {
    const QStringList japanese = QFontDatabase::families(QFontDatabase::Japanese);
    ASSERT_FALSE(japanese.isEmpty()) << "no Japanese font installed (scripts/install-deps)";
    QTextLayout layout(
        QString::fromStdString(LoadLanguageString("Japanese", ids::kTextNotInSubdirectory)),
        QFont(QStringLiteral("DejaVu Sans"), 9));
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    ASSERT_FALSE(runs.isEmpty());
    for (const QGlyphRun& run : runs) {
        const QString family = run.rawFont().familyName();
        EXPECT_TRUE(japanese.contains(family)) << family.toStdString();
        for (quint32 glyph : run.glyphIndexes())
            EXPECT_NE(glyph, 0u) << "a missing glyph in " << family.toStdString();
    }
}

}  // namespace
}  // namespace sorvane::testing
