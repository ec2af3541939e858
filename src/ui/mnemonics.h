#pragma once

#include <QString>
#include <QStringList>

#include <string_view>
#include <vector>

namespace sorvane {

// A menu item's text in the window's language, and its English text, whose
// letters give the mnemonic of a text that is written with others.
struct MenuLabel {
    QString shown;
    QString english;
};

// Whether the language `languageName` chooses (the locale's when it names
// none) shows a menu's mnemonic after the text, as "(&F)", with the letter of
// the English text: Japanese.
bool MnemonicAfterText(std::string_view languageName);

// The texts of one menu's items in menu order, each with a mnemonic no other
// item of the menu has ('&' before the letter, an '&' of the text doubled).
// An item takes the first free letter that starts one of its words, else
// any free letter of it, Latin letters and digits before others, so that a
// new item finds a free letter by itself. With `after` every item that
// differs from its English text takes the letter from that and shows it as
// "(&X)" after the text (before a closing ellipsis). An item with no free
// letter is shown without one.
QStringList WithMnemonics(const std::vector<MenuLabel>& labels, bool after);

}  // namespace sorvane
