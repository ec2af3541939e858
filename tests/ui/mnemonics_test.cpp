// The mnemonics a menu's items get from their texts.
#include <gtest/gtest.h>

#include <QStringList>

#include <vector>

#include "support/widget_lookup.h"
#include "ui/mnemonics.h"

namespace sorvane::testing {
namespace {

// Entries of labels and expected belong together by position, because a letter taken by one item
// is no longer free for those after it.
struct MnemonicCase {
    const char* what;
    std::vector<MenuLabel> labels;
    bool after;
    std::vector<const char*> expected;
};

QStringList Texts(const std::vector<const char*>& texts) {
    QStringList list;
    for (const char* text : texts)
        list << QString::fromUtf8(text);
    return list;
}

// For a text that reads the same in English, which keeps its letter in place even when letters are
// to be written after the text.
MenuLabel Same(const char* text) {
    return {QString::fromUtf8(text), QString::fromUtf8(text)};
}

MenuLabel Shown(const char* shown, const char* english) {
    return {QString::fromUtf8(shown), QString::fromUtf8(english)};
}

// In the first case Export takes E, and Exit has no second word, so it moves on to x. In "Copy &
// Paste" and "C" the only letter of the second is taken, so it stays without one. With letters
// after the text, Open Folder takes O and the later Open gets P.
TEST(Mnemonics, EachItemTakesAFreeLetterOfItsOwnText) {
    const MnemonicCase cases[] = {
        {"first letters, a taken one moves to the next word, then into the word",
         {Same("Load Settings"), Same("Save Settings"), Same("Export Results\u2026"), Same("Exit")},
         false,
         {"&Load Settings", "&Save Settings", "&Export Results\u2026", "E&xit"}},
        {"a Latin letter before an umlaut",
         {Same("Öffnen"), Same("Ordner öffnen")},
         false,
         {"Ö&ffnen", "&Ordner öffnen"}},
        {"case does not make a letter free",
         {Same("Open"), Same("open Folder")},
         false,
         {"&Open", "open &Folder"}},
        {"an ampersand of the text stays one",
         {Same("Copy & Paste"), Same("C")},
         false,
         {"&Copy && Paste", "C"}},
        {"no Latin letter: another letter of the text", {Same("開く")}, false, {"&開く"}},
        {"written after the text, from the English letter",
         {Shown("ファイル", "File"), Shown("フォルダを表示", "Open Folder"), Shown("開く", "Open")},
         true,
         {"ファイル(&F)", "フォルダを表示(&O)", "開く(&P)"}},
        {"after the text, before its ellipsis",
         {Shown("エクスポート\u2026", "Export\u2026"), Shown("保存...", "Save...")},
         true,
         {"エクスポート(&E)\u2026", "保存(&S)..."}},
        {"a text the same in English keeps its letter in place",
         {Same("German"), Same("English"), Same("Japanese")},
         true,
         {"&German", "&English", "&Japanese"}},
    };
    // Each case is checked in both directions: removing the mnemonics must give back the shown
    // texts, including a doubled ampersand made single and an added "(&F)" taken away.
    for (const MnemonicCase& c : cases) {
        EXPECT_EQ(WithMnemonics(c.labels, c.after), Texts(c.expected)) << c.what;
        QStringList plain;
        for (const MenuLabel& label : c.labels)
            plain << label.shown;
        QStringList shown;
        for (const QString& text : WithMnemonics(c.labels, c.after))
            shown << WithoutMnemonic(text);
        EXPECT_EQ(shown, plain) << c.what << ": the text reads as before";
    }
}

}  // namespace
}  // namespace sorvane::testing
