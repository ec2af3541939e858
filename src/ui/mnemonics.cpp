#include "ui/mnemonics.h"

#include <optional>
#include <set>

#include "texts/language_texts.h"

namespace sorvane {
namespace {

bool IsLatinLetterOrDigit(QChar c) {
    return c.unicode() < 0x80 && c.isLetterOrNumber();
}

bool StartsWord(const QString& text, qsizetype i) {
    return i == 0 || !text.at(i - 1).isLetterOrNumber();
}

// The position in `text` of its mnemonic letter, the first of these not in
// `taken`: a Latin letter or digit that starts a word, any Latin letter or
// digit, any other letter or digit.
std::optional<qsizetype> FreeLetter(const QString& text, const std::set<QChar>& taken) {
    const auto free = [&](qsizetype i) { return !taken.contains(text.at(i).toUpper()); };
    for (qsizetype i = 0; i < text.size(); ++i)
        if (IsLatinLetterOrDigit(text.at(i)) && StartsWord(text, i) && free(i))
            return i;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (IsLatinLetterOrDigit(text.at(i)) && free(i))
            return i;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text.at(i).isLetterOrNumber() && free(i))
            return i;
    return std::nullopt;
}

QString Escaped(QString text) {
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// "(&X)" after `text`, before the ellipsis that closes it.
QString WithLetterAfter(const QString& text, QChar letter) {
    const QString mark = QStringLiteral("(&") + letter + QLatin1Char(')');
    for (const QString& ellipsis : {QStringLiteral("\u2026"), QStringLiteral("...")})
        if (text.endsWith(ellipsis))
            return Escaped(text.chopped(ellipsis.size())) + mark + ellipsis;
    return Escaped(text) + mark;
}

}  // namespace

bool MnemonicAfterText(std::string_view languageName) {
    return ChosenLanguageName(languageName) == kLanguageJapanese;
}

QStringList WithMnemonics(const std::vector<MenuLabel>& labels, bool after) {
    std::set<QChar> taken;
    QStringList texts;
    for (const MenuLabel& label : labels) {
        const bool fromEnglish = after && label.shown != label.english;
        const QString& source = fromEnglish ? label.english : label.shown;
        const std::optional<qsizetype> at = FreeLetter(source, taken);
        if (!at) {
            texts << Escaped(label.shown);
            continue;
        }
        const QChar letter = source.at(*at).toUpper();
        taken.insert(letter);
        if (fromEnglish)
            texts << WithLetterAfter(label.shown, letter);
        else
            texts << Escaped(source.left(*at)) + QLatin1Char('&') + Escaped(source.mid(*at));
    }
    return texts;
}

}  // namespace sorvane
