#include "settings/store_notice.h"

#include <QFile>

#include "settings/ini/settings_store.h"
#include "texts/language_texts.h"

namespace sorvane {
namespace {

// "%1" is the path of the kept copy, or of the damaged file itself.
struct NoticeTexts {
    std::string_view language;
    const char* kept;
    const char* notKept;
};

constexpr NoticeTexts kTexts[] = {
    {kLanguageEnglish,
     "The settings file was damaged, so the settings were reset. The old file is kept as:\n%1",
     "The settings file is damaged, so the settings were reset. It could not be kept aside, so "
     "it is left as it is and changes to the settings will not be stored:\n%1"},
    {kLanguageGerman,
     "Die Einstellungsdatei war beschädigt, daher wurden die Einstellungen zurückgesetzt. Die "
     "alte Datei ist aufbewahrt als:\n%1",
     "Die Einstellungsdatei ist beschädigt, daher wurden die Einstellungen zurückgesetzt. Sie "
     "konnte nicht beiseitegelegt werden; sie bleibt unverändert, und Änderungen der "
     "Einstellungen werden nicht gespeichert:\n%1"},
    {kLanguageJapanese,
     "設定ファイルが壊れていたため、設定をリセットしました。元のファイルは次の名前で保存されていま"
     "す:\n%1",
     "設定ファイルが壊れているため、設定をリセットしました。ファイルを退避できなかったため、そのま"
     "ま残し、"
     "設定の変更は保存されません:\n%1"},
};

}  // namespace

QString StoreDamageNotice(std::string_view languageName, const SettingsStore& store) {
    const NoticeTexts& texts = TextsForLanguage(kTexts, languageName);
    switch (store.FoundDamage()) {
        case SettingsStore::Damage::None:
            return {};
        case SettingsStore::Damage::KeptCopy:
            return QString::fromUtf8(texts.kept)
                .arg(QFile::decodeName(QByteArray::fromStdString(store.DamagedCopy())));
        case SettingsStore::Damage::NotKept:
            return QString::fromUtf8(texts.notKept)
                .arg(QFile::decodeName(QByteArray::fromStdString(store.Path())));
    }
    return {};
}

}  // namespace sorvane
