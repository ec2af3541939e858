// The "Find:" and "Encoding:" lists of the Search content page as the window
// uses them: the form and encoding of a run, and the refusal of an
// expression that cannot be compiled.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "results/result_model.h"
#include "search_ui_support.h"
#include "texts/text_ids.h"
#include "ui/sorvane_tabs.h"

namespace sorvane::testing {
namespace {

// Runs searches by content through the main window's own controls and checks which files end up in
// the result list. A test writes files into `m_tree`, `Search` sets the lists and boxes and clicks
// the button, `WaitUntilIdle` lets the run finish, and `FoundNames` reads the rows. The wait has
// to come before the rows are read, because `Search` returns straight after the click. Windows
// made by `OpenIn` share `m_services` and `m_script` with the fixture's own window, so messages
// from all of them collect in one list.
class ContentModesWindowTest : public MainWindowFixture<> {
protected:
    ContentModesWindowTest() : MainWindowFixture("en_GB.UTF-8", {}, WindowFocus::Active) {
        m_script.useRealWalk = true;
    }

    // The caller owns the window, which closes when the pointer goes out of scope. The wait for
    // activation matters to tests that check `hasFocus()`, since a control has the focus only in
    // an active window. It is an EXPECT because gtest's ASSERT macros cannot be used in a function
    // that returns a value.
    std::unique_ptr<CSorvaneDlg> OpenIn(const char* language) {
        auto window = std::make_unique<CSorvaneDlg>(m_services, m_script.Factory());
        window->SetLanguageName(language);
        window->ApplyLanguage();
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        return window;
    }
    static QComboBox& Box(CSorvaneDlg& window, int id) { return *Find<QComboBox>(window, id); }
    // Events are processed while waiting, so the run can deliver its results; false means it was
    // still running after 10 seconds.
    static bool WaitUntilIdle(CSorvaneDlg& window) {
        return QTest::qWaitFor([&window] { return !window.Search().IsRunning(); }, 10000);
    }
    void Search(CSorvaneDlg& window, ContentForm form, ContentEncoding encoding,
                const QString& text) {
        QCheckBox& searchContent = *Find<QCheckBox>(window, ids::kSearchContent);
        // A click toggles the box, so on a second call in the same window an unconditional click
        // would switch the content search off.
        if (!searchContent.isChecked())
            searchContent.click();
        // The enum values serve as list indexes, so the entries of both lists must stand in the
        // order of `ContentForm` and `ContentEncoding`.
        Box(window, ids::kContentFormList).setCurrentIndex(static_cast<int>(form));
        Box(window, ids::kContentEncodingList).setCurrentIndex(static_cast<int>(encoding));
        Box(window, ids::kContentBox).setEditText(text);
        Box(window, ids::kLocationsBox).setEditText(QString::fromStdString(m_tree.Path("t")));
        Find<QPushButton>(window, ids::kSearchButton)->click();
    }
    static std::vector<std::string> FoundNames(CSorvaneDlg& window) {
        std::vector<std::string> names;
        const ResultModel& model = window.Results();
        for (int row = 0; row < model.rowCount(); ++row)
            names.push_back(model.index(row, 0).data().toString().toStdString());
        // Sorted so that the expected names do not depend on the order in which the rows arrived.
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(ContentModesWindowTest, EachFormAndEncodingReadsTheFilesItsWay) {
    m_tree.File("t/utf8.txt", "Die Größe der Rechnung\nBetrag 2026 EUR\n");
    // The bytes F6 and DF are "öß" in Latin-1. The literal is split after \xDF because the
    // following "e" is a hex digit and would be taken into the escape.
    m_tree.File("t/latin1.txt",
                "Die Gr\xF6\xDF"
                "e\n");
    // "検索 2026" in UTF-16 LE with its mark.
    m_tree.File("t/utf16.txt", std::string("\xFF\xFE\x1C\x69\x22\x7D\x20\x00"
                                           "2\0000\0002\0006\0",
                                           16));
    // "GRÖßE" finds "Größe", so case is ignored. "2026 検索" matches a file holding the words the
    // other way round, and "rechnung 2026" one that has them on different lines. The expression's
    // ^ matches at the start of the second line of utf8.txt, not just at the start of the file.
    const struct {
        ContentForm form;
        ContentEncoding encoding;
        const char* text;
        std::vector<std::string> found;
    } cases[] = {
        {ContentForm::Text, ContentEncoding::Latin1, "größe", {"latin1.txt"}},
        {ContentForm::Text, ContentEncoding::Utf8, "GRÖßE", {"utf8.txt"}},
        {ContentForm::Text, ContentEncoding::Any, "größe", {"latin1.txt", "utf8.txt"}},
        {ContentForm::AllWords, ContentEncoding::Any, "2026 検索", {"utf16.txt"}},
        {ContentForm::AllWords, ContentEncoding::Utf8, "rechnung 2026", {"utf8.txt"}},
        {ContentForm::RegularExpression, ContentEncoding::Any, "^Betrag \\d+ EUR$", {"utf8.txt"}},
    };
    for (const auto& c : cases) {
        Search(Window(), c.form, c.encoding, QString::fromUtf8(c.text));
        ASSERT_TRUE(WaitUntilIdle(Window()));
        // All cases use the same window, so an exact match also shows that the rows of the
        // previous run are gone.
        EXPECT_EQ(FoundNames(Window()), c.found) << c.text;
    }
    EXPECT_TRUE(m_services.messages.empty());
}

TEST_F(ContentModesWindowTest, AnUnusableExpressionIsRefusedOnTheContentPage) {
    m_tree.File("t/a.txt", "needle");
    const struct {
        const char* language;
        const char* message;
    } cases[] = {
        {"English", "The text of \"Search content\" cannot be used as a pattern:\nmissing ): (a"},
        {"German",
         "Der Text in „Inhalt suchen“ ist als Muster nicht verwendbar:\n„(“ ohne schließende „)“: "
         "(a"},
        {"Japanese",
         "「内容を分析」のテキストはパターンとして使用できません:\n「(」に対応する「)"
         "」がありません: "
         "(a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        auto window = OpenIn(c.language);
        // A run that succeeds first leaves one row and one history entry, against which the
        // refused run is compared.
        Search(*window, ContentForm::Text, ContentEncoding::Latin1, QStringLiteral("needle"));
        ASSERT_TRUE(WaitUntilIdle(*window));
        ASSERT_EQ(window->Results().rowCount(), 1);
        // Leaves the content page, so that the index 2 expected below can only come from the
        // refusal switching back to it.
        window->SelectPage(0);
        m_services.messages.clear();
        Search(*window, ContentForm::RegularExpression, ContentEncoding::Any, QStringLiteral("(a"));
        // There is no wait here: the refusal and its message must be complete when the click
        // returns.
        EXPECT_FALSE(window->Search().IsRunning());
        ASSERT_EQ(m_services.messages.size(), 1u);
        EXPECT_EQ(m_services.messages[0].text.toStdString(), c.message);
        // Nothing was started: the content history holds the first run's
        // text only, the list keeps its row; the box is shown with the focus.
        QComboBox& content = Box(*window, ids::kContentBox);
        EXPECT_EQ(content.count(), 1);
        EXPECT_EQ(content.itemText(0), QStringLiteral("needle"));
        EXPECT_EQ(window->Results().rowCount(), 1);
        EXPECT_TRUE(Box(*window, ids::kContentFormList).isEnabled());
        EXPECT_EQ(window->Tabs().currentIndex(), 2);
        EXPECT_TRUE(QTest::qWaitFor([&] { return content.hasFocus(); }));
    }
}

// The lists are options like the check boxes: a history entry brings its
// text but leaves them as they are.
TEST_F(ContentModesWindowTest, AHistoryEntryLeavesTheFormAndEncoding) {
    m_tree.File("t/a.txt", "needle");
    CSorvaneDlg& window = Window();
    Search(window, ContentForm::RegularExpression, ContentEncoding::Utf8, QStringLiteral("ne+d"));
    ASSERT_TRUE(WaitUntilIdle(window));
    Box(window, ids::kContentFormList).setCurrentIndex(1);
    Box(window, ids::kContentEncodingList).setCurrentIndex(2);
    QComboBox& box = Box(window, ids::kContentBox);
    // Replaces the text left by the run; otherwise "ne+d" would still be in the box and the check
    // would pass without the entry being applied.
    box.setEditText(QStringLiteral("other"));
    box.setCurrentIndex(0);
    EXPECT_EQ(box.currentText(), QStringLiteral("ne+d"));
    EXPECT_EQ(Box(window, ids::kContentFormList).currentIndex(), 1);
    EXPECT_EQ(Box(window, ids::kContentEncodingList).currentIndex(), 2);
}

// The documents check box: its text in each language, and a run that reads a
// damaged archive as a document counts it as not searched, which a run
// without it tests as bytes like any file.
TEST_F(ContentModesWindowTest, DocumentsAreReadInTheirTextOnlyWithTheirCheckBox) {
    const ScopedEnv helper("SORVANE_EXTRACT", SORVANE_EXTRACT_PATH);
    // The length 10 is given because the header bytes contain zeros, at the first of which a plain
    // literal would end. They begin with the ZIP signature, but no valid archive follows, while
    // "needle" stands there as plain bytes.
    m_tree.File("t/broken.zip", std::string("PK\x03\x04\x14\0\0\0\x08\0", 10) + "needle");
    m_tree.File("t/plain.txt", "needle");
    CSorvaneDlg& window = Window();
    QCheckBox& documents = *Find<QCheckBox>(window, ids::kSearchInDocuments);
    // Checked before the first `Search`, which ticks Search content and thereby enables this box.
    EXPECT_FALSE(documents.isEnabled()) << "it follows Search content";
    Search(window, ContentForm::Text, ContentEncoding::Latin1, QStringLiteral("needle"));
    ASSERT_TRUE(WaitUntilIdle(window));
    EXPECT_EQ(FoundNames(window), (std::vector<std::string>{"broken.zip", "plain.txt"}));
    ASSERT_TRUE(documents.isEnabled());
    documents.click();
    // `Search` does not touch the documents box, so the click above still holds for this run.
    Search(window, ContentForm::Text, ContentEncoding::Latin1, QStringLiteral("needle"));
    ASSERT_TRUE(WaitUntilIdle(window));
    EXPECT_EQ(FoundNames(window), std::vector<std::string>{"plain.txt"});
    EXPECT_TRUE(Find<QLineEdit>(window, ids::kStatusLine)
                    ->text()
                    .endsWith(QStringLiteral(" \u2014 1 not searched")))
        << Find<QLineEdit>(window, ids::kStatusLine)->text().toStdString();
    for (const char* language : {"English", "German", "Japanese"}) {
        const auto other = OpenIn(language);
        QString text = Find<QCheckBox>(*other, ids::kSearchInDocuments)->text();
        // The mnemonic's & is removed in place before comparing, and `startsWith` lets the caption
        // go on after the text.
        EXPECT_TRUE(
            text.remove(QLatin1Char('&')).startsWith(Text(language, ids::kTextSearchInDocuments)))
            << language << ": " << text.toStdString();
    }
}

}  // namespace
}  // namespace sorvane::testing
