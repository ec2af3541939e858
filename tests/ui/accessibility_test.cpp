// What a screen reader announces for the main window's controls: every
// control that takes the keyboard focus has a name in the window's language,
// the one-letter buttons say what they do, the counters say what they count
// and the result list its column titles.
#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include <map>
#include <vector>

#include "results/result_list_view.h"
#include "results/result_model.h"
#include "texts/language_texts.h"
#include "texts/text_ids.h"
#include "ui_test_support.h"

namespace sorvane::testing {
namespace {

constexpr const char* kLanguages[] = {"English", "German", "Japanese"};

QString Text(const char* language, int id) {
    return QString::fromStdString(LoadLanguageString(language, id));
}

QString Describe(const QWidget* control) {
    return QString::fromLatin1(control->metaObject()->className()) + QLatin1Char(' ') +
           control->objectName();
}

// The controls of the window that take the focus by Tab, those of the pages
// not shown included; a part that passes its focus on to the control it
// belongs to (the edit field of a box), a popup and a control kept hidden
// are not announced on their own.
std::vector<QWidget*> FocusControls(QWidget& window) {
    std::vector<QWidget*> controls;
    for (QWidget* control : window.findChildren<QWidget*>()) {
        if ((control->focusPolicy() & Qt::TabFocus) != 0 && control->focusProxy() == nullptr &&
            control->window() == &window && !control->isHidden())
            controls.push_back(control);
    }
    return controls;
}

QString AccessibleText(QObject* object, QAccessible::Text kind) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
    return face != nullptr ? face->text(kind) : QString();
}

// Everything a screen reader says to name a control: its name, the labels
// related to it and its description. Under X11 Qt names a combo box by its
// text when it has one; its label then comes through the relation.
QString Announced(QWidget* control) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
    if (face == nullptr)
        return {};
    QStringList parts{face->text(QAccessible::Name)};
    for (const auto& [label, relation] : face->relations(QAccessible::Label))
        parts << label->text(QAccessible::Name);
    parts << face->text(QAccessible::Description);
    return parts.join(QLatin1Char('|'));
}

using AccessibilityTest = WindowTest;

// In each language every focus control has a name, and what is announced for
// it differs from what is announced in the other two languages.
TEST_F(AccessibilityTest, EveryFocusControlIsNamedInTheWindowLanguage) {
    CSorvaneDlg& window = Window();
    std::map<QWidget*, std::map<QString, const char*>> announced;
    for (const char* language : kLanguages) {
        window.SetLanguageName(language);
        window.ApplyLanguage();
        const std::vector<QWidget*> controls = FocusControls(window);
        ASSERT_GE(controls.size(), 25u) << language;
        for (QWidget* control : controls) {
            EXPECT_FALSE(AccessibleText(control, QAccessible::Name).isEmpty())
                << language << ": " << Describe(control).toStdString();
            const auto [before, added] = announced[control].emplace(Announced(control), language);
            EXPECT_TRUE(added) << language << " as " << before->second << ": "
                               << Describe(control).toStdString() << " announced as "
                               << before->first.toStdString();
        }
    }
}

// The one-letter buttons are named by what they do, as their tool tips say.
TEST_F(AccessibilityTest, OneLetterButtonsSayWhatTheyDo) {
    CSorvaneDlg& window = Window();
    const struct {
        int button;
        int text;
    } buttons[] = {{ids::kAppendLocationButton, ids::kTextAppendLocationTip},
                   {ids::kClearResultsButton, ids::kTextClearResultsTip}};
    for (const char* language : kLanguages) {
        window.SetLanguageName(language);
        window.ApplyLanguage();
        for (const auto& b : buttons) {
            auto* button = Get<QPushButton>(b.button);
            EXPECT_EQ(AccessibleText(button, QAccessible::Name), Text(language, b.text))
                << language << " " << b.button;
            EXPECT_EQ(button->toolTip(), Text(language, b.text)) << language << " " << b.button;
            EXPECT_EQ(button->text().size(), 1) << "the caption stays one letter";
        }
    }
}

// The location and pattern boxes are named by their labels while empty, and
// labelled by them whatever they hold.
TEST_F(AccessibilityTest, BoxesAreLabelledByTheirCaptions) {
    CSorvaneDlg& window = Window();
    window.SetLanguageName("German");
    window.ApplyLanguage();
    CSearch& page = window.Tabs().SearchPage();
    EXPECT_EQ(AccessibleText(page.LocationsBox(), QAccessible::Name), QStringLiteral("Suchen in:"));
    page.LocationsBox()->setEditText(QStringLiteral("/tmp"));
    EXPECT_EQ(Announced(page.LocationsBox()), QStringLiteral("/tmp|Suchen in:|"));
    EXPECT_EQ(Announced(page.PatternBox()), QStringLiteral("Suchen:|Suchen:|"));
}

// A counter is announced with its caption, and follows its value.
TEST_F(AccessibilityTest, CountersAreAnnouncedWithTheirCaptions) {
    CSorvaneDlg& window = Window();
    m_script.rows = 3;
    window.Tabs().SearchPage().LocationsBox()->setEditText(QStringLiteral("/"));
    window.Search().StartOrStop();
    ASSERT_TRUE(WaitUntilIdle());
    const struct {
        QLabel& value;
        int caption;
    } counters[] = {{window.FoundValue(), ids::kTextFound},
                    {window.SelectedValue(), ids::kTextSelected},
                    {window.SearchedValue(), ids::kTextSearched}};
    for (const char* language : kLanguages) {
        window.SetLanguageName(language);
        window.ApplyLanguage();
        for (const auto& c : counters)
            EXPECT_EQ(AccessibleText(&c.value, QAccessible::Name),
                      Text(language, c.caption) + QStringLiteral(": ") + c.value.text())
                << language;
    }
    window.SetLanguageName("English");
    window.ApplyLanguage();
    EXPECT_EQ(AccessibleText(&window.FoundValue(), QAccessible::Name), QStringLiteral("Found: 3"));
    window.ResultList().selectAll();
    window.RefreshCounters();
    EXPECT_EQ(AccessibleText(&window.SelectedValue(), QAccessible::Name),
              QStringLiteral("Selected: 3"));
}

// The result list is named and announces its column titles, in the window's
// language.
TEST_F(AccessibilityTest, ResultListAnnouncesItsColumnTitles) {
    CSorvaneDlg& window = Window();
    constexpr int kTitles[] = {ids::kTextColumnFile,       ids::kTextColumnDirectory,
                               ids::kTextColumnSize,       ids::kTextColumnAttributes,
                               ids::kTextColumnType,       ids::kTextColumnDateModified,
                               ids::kTextColumnDateCreated};
    for (const char* language : kLanguages) {
        window.SetLanguageName(language);
        window.ApplyLanguage();
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&window.ResultList());
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->text(QAccessible::Name), Text(language, ids::kTextResultListName));
        QStringList headers;
        for (int i = 0; i < list->childCount(); ++i) {
            if (QAccessibleInterface* child = list->child(i);
                child != nullptr && child->role() == QAccessible::ColumnHeader)
                headers << child->text(QAccessible::Name);
        }
        QStringList titles;
        for (int id : kTitles)
            titles << Text(language, id);
        EXPECT_EQ(headers, titles) << language;
        ASSERT_NE(list->tableInterface(), nullptr);
        EXPECT_EQ(list->tableInterface()->columnDescription(6), titles.back()) << language;
    }
}

// The unit lists have no caption of their own: they are labelled by the size
// row they belong to. The edit field inside each box bears the box's name.
TEST_F(AccessibilityTest, UnitListsAndTheBoxesEditFieldsAreNamedByTheirRows) {
    CSorvaneDlg& window = Window();
    const struct {
        int box;
        int name;
    } boxes[] = {{ids::kPatternBox, ids::kTextSearchFor},
                 {ids::kLocationsBox, ids::kTextSearchIn},
                 {ids::kContentBox, ids::kTextSearchContent}};
    for (const char* language : kLanguages) {
        window.SetLanguageName(language);
        window.ApplyLanguage();
        for (int unitList : {ids::kSizeFromUnit, ids::kSizeToUnit}) {
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(Get(unitList));
            ASSERT_NE(face, nullptr);
            QStringList labels;
            for (const auto& [label, relation] : face->relations(QAccessible::Label))
                labels << label->text(QAccessible::Name);
            EXPECT_EQ(labels, QStringList{Text(language, ids::kTextSearchForSize)})
                << language << " " << unitList;
        }
        for (const auto& b : boxes) {
            QLineEdit* edit = Get<QComboBox>(b.box)->lineEdit();
            ASSERT_NE(edit, nullptr);
            EXPECT_EQ(AccessibleText(edit, QAccessible::Name), Text(language, b.name))
                << language << " " << b.box;
        }
    }
}

// The interface of `object` reached from the application by walking down
// through children; nullptr when no walk reaches it.
QAccessibleInterface* Reached(QObject* object) {
    std::vector<QAccessibleInterface*> faces{QAccessible::queryAccessibleInterface(qApp)};
    for (std::size_t i = 0; i < faces.size() && i < 5000; ++i) {
        if (faces[i]->object() == object)
            return faces[i];
        for (int child = 0; child < faces[i]->childCount(); ++child)
            if (QAccessibleInterface* face = faces[i]->child(child))
                faces.push_back(face);
    }
    return nullptr;
}

// A screen reader walking the application finds the open context menu below
// the window, with its items named as they read.
TEST_F(AccessibilityTest, OpenContextMenuIsReachedFromTheApplication) {
    CSorvaneDlg& window = Window();
    window.SetLanguageName("German");
    window.ApplyLanguage();
    window.Results().AppendRows({ResultRow{"a.txt", "/nowhere/", "1 KB", "A", "", "", ""}});
    ResultListView& list = window.ResultList();
    list.selectRow(0);
    QAccessibleInterface* windowFace = QAccessible::queryAccessibleInterface(&window);
    const int children = windowFace->childCount();
    bool shown = false;
    bool reached = false;
    QStringList items;
    QTimer::singleShot(0, &window, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr)
            return;
        shown = true;
        if (QAccessibleInterface* face = Reached(menu)) {
            reached = true;
            EXPECT_EQ(face->role(), QAccessible::PopupMenu);
            for (int i = 0; i < face->childCount(); ++i)
                items << face->child(i)->text(QAccessible::Name);
            EXPECT_EQ(windowFace->indexOfChild(face), children);
        }
        menu->close();
    });
    const QPoint pos = list.visualRect(list.model()->index(0, 0)).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, list.viewport()->mapToGlobal(pos));
    QApplication::sendEvent(list.viewport(), &event);
    QApplication::processEvents();
    ASSERT_TRUE(shown) << "the menu opened";
    EXPECT_TRUE(reached);
    EXPECT_TRUE(items.contains(QStringLiteral("Öffnen")))
        << items.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(items.contains(QStringLiteral("Sortieren nach")))
        << items.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(windowFace->childCount(), children) << "a closed menu is no longer there";
}

}  // namespace
}  // namespace sorvane::testing
