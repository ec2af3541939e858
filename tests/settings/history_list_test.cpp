/*
 * Checks how a text joins the entries of a combo box: it goes on top, and the first entry equal to
 * it is taken out. A table of cases runs two add functions, one exact and one ignoring ASCII case,
 * through a single parameterized test that compares the whole list and the edit text. Two plain
 * tests cover adding the entry the box currently shows and the case comparison by itself.
 */
#include "settings/history_list.h"

#include <QComboBox>
#include <QStringList>

#include <gtest/gtest.h>

namespace sorvane {
namespace {

using AddFunction = void (*)(QComboBox&, const QString&);

QStringList Entries(const QComboBox& box) {
    QStringList entries;
    for (int i = 0; i < box.count(); ++i)
        entries << box.itemText(i);
    return entries;
}

// One row of the table: the box starts with `before`, `add` is called with `text`, and `after` is
// the full list expected, top entry first.
struct HistoryCase {
    const char* name;
    AddFunction add;
    QStringList before;
    QString text;
    QStringList after;
};

class HistoryListTest : public ::testing::TestWithParam<HistoryCase> {};

TEST_P(HistoryListTest, PutsTheTextOnTopAndMergesTheFirstEqualEntry) {
    const HistoryCase& c = GetParam();
    QComboBox box;
    box.setEditable(true);
    box.addItems(c.before);
    // The text is in the edit line before the call, so the currentText check below also holds for
    // the empty text, where nothing is added.
    box.setEditText(c.text);
    c.add(box, c.text);
    EXPECT_EQ(Entries(box), c.after);
    EXPECT_EQ(box.currentText(), c.text);
}

QString S(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// GoogleTest builds test names from the case names, so they must be unique and hold only letters,
// digits or underscores. In the case with two copies, {x, b, x} plus x loses its upper x and gets
// a new one on top, which gives {x, b, x} again.
INSTANTIATE_TEST_SUITE_P(
    Cases, HistoryListTest,
    ::testing::Values(HistoryCase{"SameTextTwiceLeavesOneOnTop",
                                  &AddToHistory,
                                  {S("a"), S("*.txt")},
                                  S("*.txt"),
                                  {S("*.txt"), S("a")}},
                      HistoryCase{"ExactCompareKeepsOtherCase",
                                  &AddToHistory,
                                  {S("*.txt")},
                                  S("*.TXT"),
                                  {S("*.TXT"), S("*.txt")}},
                      HistoryCase{"IgnoreCaseReplacesAndKeepsNewForm",
                                  &AddToHistoryIgnoreCase,
                                  {S("/tmp"), S("/Data")},
                                  S("/data"),
                                  {S("/data"), S("/tmp")}},
                      HistoryCase{"IgnoreCaseOnlyForAsciiLetters",
                                  &AddToHistoryIgnoreCase,
                                  {S("/Ärger")},
                                  S("/ärger"),
                                  {S("/ärger"), S("/Ärger")}},
                      HistoryCase{"IgnoreCaseNeedsSameLength",
                                  &AddToHistoryIgnoreCase,
                                  {S("/data")},
                                  S("/dat"),
                                  {S("/dat"), S("/data")}},
                      HistoryCase{"EmptyTextAddsNothing", &AddToHistory, {S("a")}, S(""), {S("a")}},
                      HistoryCase{
                          "BlanksAreAnEntry", &AddToHistory, {S("a")}, S("  "), {S("  "), S("a")}},
                      HistoryCase{"OnlyTheUpperOfTwoCopiesGoes",
                                  &AddToHistory,
                                  {S("x"), S("b"), S("x")},
                                  S("x"),
                                  {S("x"), S("b"), S("x")}},
                      HistoryCase{"NoLengthLimitWhileRunning", &AddToHistory,
                                  [] {
                                      QStringList many;
                                      for (int i = 0; i < 120; ++i)
                                          many << QString::number(i);
                                      return many;
                                  }(),
                                  S("new"),
                                  [] {
                                      // 121 entries are expected from 120: adding cuts nothing off
                                      // the end.
                                      QStringList many{S("new")};
                                      for (int i = 0; i < 120; ++i)
                                          many << QString::number(i);
                                      return many;
                                  }()}),
    [](const ::testing::TestParamInfo<HistoryCase>& info) { return std::string(info.param.name); });

TEST(HistoryListEditTextTest, AddingTheCurrentEntryKeepsTheEditText) {
    // Removing the entry the box shows would switch its edit text to another
    // entry; the text added must stay in the box.
    QComboBox box;
    box.setEditable(true);
    box.addItems({S("b"), S("a")});
    // Row 1 is "a", the very entry AddToHistory has to take out, so the current row disappears
    // during the call.
    box.setCurrentIndex(1);
    AddToHistory(box, S("a"));
    EXPECT_EQ(Entries(box), (QStringList{S("a"), S("b")}));
    EXPECT_EQ(box.currentText(), S("a"));

    // With an empty text nothing is added, and no entry may slip into the empty edit line.
    box.setEditText(QString());
    AddToHistory(box, QString());
    EXPECT_TRUE(box.currentText().isEmpty());
}

TEST(HistoryListEditTextTest, AsciiCaseComparison) {
    EXPECT_TRUE(EqualIgnoringAsciiCase(S("C:/Data/x"), S("c:/dATA/X")));
    // ß is outside ASCII and is not unfolded to SS; the lengths differ too, 6 characters against
    // 7.
    EXPECT_FALSE(EqualIgnoringAsciiCase(S("straße"), S("STRASSE")));
    EXPECT_FALSE(EqualIgnoringAsciiCase(S("é"), S("É")));
    // [ is 0x5B and { is 0x7B, as far apart as A and a. A comparison that only ignored the bit
    // 0x20 would call them equal.
    EXPECT_FALSE(EqualIgnoringAsciiCase(S("["), S("{")));
    EXPECT_TRUE(EqualIgnoringAsciiCase(QString(), QString()));
}

}  // namespace
}  // namespace sorvane
